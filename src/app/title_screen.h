// The title screen around the text window, and the menu of four choices.
#pragma once

struct Session;

inline constexpr const char* TITLE_BANNER = "D R A V E L I N";
inline constexpr const char* TITLE_CREDIT = "Oefenprogramma voor het opnemen van morsetekens op het gehoor";
inline constexpr const char* TITLE_IDENTIFICATION = "Willekeurige blokken van 5 tekens of een tekstfile, in een tempo naar keuze";
inline constexpr const char* PROGRAM_TITLE = "QUENTARO";
inline constexpr const char* TITLE_NOTICE = "Toon en snelheid met de pijltjestoetsen, F9 pauze, F10 stoppen";

void show_title_screen(Session& session);
void choose_from_menu(Session& session);
