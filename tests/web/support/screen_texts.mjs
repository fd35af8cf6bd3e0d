// The program's prompts as the page's tests look for them on its screen and in what it says to
// a screen reader, each written once: without the blanks that the screen draws around them.
export const FILE_NAME_QUESTION = 'Geef volledige file naam (en path) ?';
export const SPEED_QUESTION = 'Met welke snelheid seinen ? < 6-50 >';
export const PAUSE_NOTICE = 'Press any key to continue';
export const STOP_QUESTION = 'Wilt U stoppen <J/N>';
