#!/usr/bin/env python3
"""Plays the questions of a round on the app's question screen by taps, like a person who knows
(or does not know) the answer: reads the question shown, looks its correct answer up in the game
service's question bank, and taps the button of that answer, of another one, or none at all
until the clock runs out; then taps the answer area to move on (after the last question that
sends the round's answers).

    answers.py QUESTIONS_DIR SHOTS_PREFIX PLAN...

PLAN is one word a question, from the question the screen shows on: "right", "wrong" or
"none". QUESTIONS_DIR is the service's question bank (server/content/questions). After each
answer a screenshot goes to SHOTS_PREFIX-q<N>-<plan>.png (none when SHOTS_PREFIX is empty).
Environment as for probe.py; a wait for the clock to run out may take E2E_TIMEOUT seconds.
"""

import glob
import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import probe  # noqa: E402  (the probe of the same folder)


def question_bank(folder):
    """The correct answer's text by question text."""
    bank = {}
    for file in sorted(glob.glob(os.path.join(folder, "*.json"))):
        with open(file, encoding="utf-8") as stream:
            for entry in json.load(stream)["questions"]:
                bank[entry["question"]] = entry["answers"][entry["correct"] - 1]
    if not bank:
        raise probe.Failure(f"no questions in {folder}")
    return bank


def shown_question(p, previous):
    """The question on the screen once its answers can be tapped (and it is not the last one)."""
    def ready():
        group = p.item("answerGroup")
        if group is not None and group[4]:
            return None, "the answer area of the last question"
        text = p.text("question")
        if not text or text == previous:
            return None, repr(text)
        if p.item("answer3") is None:
            return None, "no fourth answer button"
        return text, text
    return p.wait("a new question", ready)


def answer_texts(p):
    texts = [p.text(f"answers/answer{i}") for i in range(4)]
    if None in texts:
        raise probe.Failure(f"the answer buttons read {texts}")
    return texts


def play(p, bank, prefix, plan):
    previous = None
    for number, kind in enumerate(plan, 1):
        question = shown_question(p, previous)
        previous = question
        if question not in bank:
            raise probe.Failure(f"the question {question!r} is not in the question bank")
        correct = bank[question]
        texts = answer_texts(p)
        if texts.count(correct) != 1:
            raise probe.Failure(f"{correct!r} is not once among the answers {texts}")
        if kind == "right":
            probe.click(p, "answers/answer" + str(texts.index(correct)))
            expected = "Richtig!"
        elif kind == "wrong":
            probe.click(p, "answers/answer" + str((texts.index(correct) + 1) % 4))
            expected = "Leider falsch."
        else:
            expected = "Die Zeit ist abgelaufen."
        probe.wait_item(p, "answerGroup/next")
        probe.wait_text(p, "answerGroup/result", expected)
        probe.wait_text(p, "answerGroup/answerText", "Richtige Antwort: " + correct)
        if prefix:
            probe.screenshot(p, f"{prefix}-q{number}-{kind}.png")
        probe.click(p, "answerGroup")


def main(argv):
    if len(argv) < 4 or any(kind not in ("right", "wrong", "none") for kind in argv[3:]):
        print(__doc__, file=sys.stderr)
        return 2
    p = probe.Probe(os.environ.get("ZANFOLINO_TEST_PROBE", ""),
                    float(os.environ.get("E2E_TIMEOUT", "30")))
    try:
        play(p, question_bank(argv[1]), argv[2], argv[3:])
        return 0
    except (probe.Failure, probe.subprocess.CalledProcessError) as e:
        print(f"FAILED: answers {' '.join(argv[3:])}: {e}", file=sys.stderr)
        folder = os.environ.get("E2E_FAILURES", tempfile.gettempdir())
        try:
            os.makedirs(folder, exist_ok=True)
            file = os.path.join(folder, f"failure-{int(time.time() * 1000)}-answers.png")
            p.timeout = 1
            probe.screenshot(p, file, whole_screen_if_gone=True)
            print(f"screenshot: {file}", file=sys.stderr)
        except (probe.Failure, OSError, probe.subprocess.CalledProcessError, ValueError) as e2:
            print(f"no screenshot: {e2}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
