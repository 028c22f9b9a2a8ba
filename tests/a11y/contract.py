# SPDX-FileCopyrightText: 2026 The komptest developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a blind candidate hears and reads on the braille line, key by key: one contract for every Orca
(43 on Debian 12, 48 on Debian 13, 51 on Debian testing), which orca_candidate.py checks utterance by
utterance and braille line by braille line.

Each state names the program's texts a key there must bring, in the order they are said: each exactly
once after one key (a text said twice fails, whichever Orca), in the same words on every Orca; Orca's own
words (roles, states, "Entering flat review") may stand between them. "shown" names the texts the braille
line must show after the key, and no braille line may show one of the program's texts twice. Orca 43
puts the window's and the groups' names before a control on the braille line, Orca 48 the control alone,
Orca 51 the application's name and the window's too: the contract asks for the control's own line, which
every Orca shows.

The fields in braces are filled in from the window as the walk goes: {question} the question's text,
{n} its number, {option} the focused option's text, {place} its place among the four, {cell} a cell's
number, {state} Orca's "selected"/"not selected" (Orca's words, English in the test's locale), {mark}
the braille line's check mark ("&=y" checked, "& y" not), {answer} the stored answer after the result,
{result} the result line, {button} a button's caption.
"""

import re

TITLE = "Компьютерное тестирование"
TOPIC = "Тема : Основные устройства и программное обеспечение компьютера"
STRIP = "Номера вопросов"

CONTRACT = {
    # The window comes up with the focus on Вариант 1: its title, the button, the topic (the button's
    # description, which every Orca says with a focused button).
    "window up": {"heard": [TITLE, "Вариант 1", TOPIC], "shown": ["Вариант 1"]},
    # A display of a question, with the focus on an option: which question and the question, once (never
    # again with the next option), then the option by its text and its place.
    "display": {"heard": ["Вопрос {n} из 24. {question}", "{option}, {place} из 4"],
                "shown": ["{mark} {option}, {place} из 4"]},
    # Another option of the same display: the option alone.
    "next option": {"heard": ["{option}, {place} из 4"], "shown": ["{mark} {option}, {place} из 4"]},
    # Where Am I on an option: the option, its place, its state.
    "where am I on an option": {"heard": ["{option}, {place} из 4"], "shown": ["{mark} {option}, {place} из 4"]},
    # Into the strip: its name, then the cell with its place and whether its question was shown.
    "into the strip": {"heard": [STRIP, "{cell} из 24. Вопрос {shown}"], "shown": ["{cell} из 24. Вопрос {shown}"]},
    # Along the strip and Where Am I on a cell: the cell alone.
    "cell": {"heard": ["{cell} из 24. Вопрос {shown}"], "shown": ["{cell} из 24. Вопрос {shown}"]},
    # Into the question box: the whole question once (not a line of it and then all of it again).
    "question box": {"heard": ["{question}"], "shown": ["{question}"]},
    # A button by its caption.
    "button": {"heard": ["{button}"], "shown": ["{button}"]},
    # The result, once, however it came (the Результат button, the time limit).
    "result": {"heard": ["{result}"], "shown": ["{result}"]},
    # A display after the result, with the focus on the question box: which question and the stored
    # answer, then the question.
    "display after the result": {"heard": ["Вопрос {n} из 24. {answer}", "{question}"],
                                 "shown": ["Вопрос {n} из 24. {answer}"]},
    # Flat review's line in the strip: its cells by their numbers, not 24 long names on one line.
    "strip in flat review": {"heard": ["1 2 3"], "shown": ["1 2 3"]},
}


def expected(state, **fields):
    """The heard and shown texts of a state, with its fields filled in."""
    entry = CONTRACT[state]
    return ([text.format(**fields) for text in entry["heard"]], [text.format(**fields) for text in entry["shown"]])


def normal(text):
    """A text as every Orca says it: Orca 51 drops the spaces before a punctuation mark and each Orca may
    end a line at the caret with its own mark; runs of spaces are one."""
    text = re.sub(r"\s+([.,:;!?])", r"\1", text)
    return re.sub(r"\s+", " ", text).strip().rstrip(".:;, ")


def count(text, within):
    """How many times the program's text stands in what Orca said or showed."""
    return normal(within).count(normal(text))
