// The Koch lesson beside the "Koch lessons" switch: a list of the lessons that shows the one
// that the history gives (the program reads it from the history and says it) unless the visitor
// has chosen another. A choice is kept, with the history's lesson at the moment it was made,
// until the history's lesson moves on (a lesson was passed): from then on the list follows the
// history again, so that a learner who went ahead goes on from there, and one who went back
// to practise stays there until choosing the lesson of the history again.
import { LESSONS } from './numbers.js';
import { load, save } from './settings.js';

const KEPT_AS = 'lesson';

function kept_choice() {
    try {
        const kept = JSON.parse(load(KEPT_AS));
        const lesson_or_null = (value) => value === null || (Number.isInteger(value) && value >= LESSONS.FIRST && value <= LESSONS.LAST);
        if (kept && Number.isInteger(kept.lesson) && lesson_or_null(kept.lesson) && lesson_or_null(kept.from)) return kept;
    } catch {
        // Not a choice that this page kept: none.
    }
    return null;
}

export class LessonChoice {
    #select;
    // The history's lesson, once the program has said it.
    #from_history = null;
    // The visitor's choice, { lesson, from }: the lesson, and the history's lesson then (null
    // while the program has not said it).
    #chosen = kept_choice();

    constructor(select) {
        this.#select = select;
        for (let lesson = LESSONS.FIRST; lesson <= LESSONS.LAST; ++lesson) select.append(new Option(String(lesson), String(lesson)));
        select.addEventListener('change', () => this.#choose(Number(select.value)));
        this.#show();
    }

    // The lesson that the next exercise practises: the visitor's choice, or 0 for the one that
    // the history gives.
    get chosen() {
        return this.#chosen ? this.#chosen.lesson : 0;
    }

    // The history's lesson, as the program has read it.
    set from_history(lesson) {
        this.#from_history = lesson;
        if (this.#chosen && this.#chosen.from === null) this.#keep({ ...this.#chosen, from: lesson });
        else if (this.#chosen && this.#chosen.from !== lesson) this.#keep(null);
        this.#show();
    }

    set enabled(on) {
        this.#select.disabled = !on;
    }

    #choose(lesson) {
        this.#keep(lesson === this.#from_history ? null : { lesson, from: this.#from_history });
    }

    #keep(choice) {
        this.#chosen = choice;
        save(KEPT_AS, choice === null ? null : JSON.stringify(choice));
    }

    #show() {
        this.#select.value = String(this.#chosen ? this.#chosen.lesson : (this.#from_history ?? LESSONS.FIRST));
    }
}
