#!/usr/bin/env python3
"""Writes the texts a user reads into OUT, one file per source, each text on its source's line.

Read: the forms' strings, the sentences of the program's string literals (messages, titles,
console lines), README.md and docs/*.md without their code. A checker's line numbers in OUT are
then the source's own.
Usage: user-texts.py OUT
"""
import html
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM_DIRS = ["app", "core", "engine", "feedback", "hotkeys", "platform", "tracking", "ui",
                "vision"]


def line_of(text, offset):
    return text.count("\n", 0, offset)


def plain(markup):
    # Rich text in a form: the words between its tags.
    words = re.sub(r"<[^>]*>", " ", html.unescape(markup))
    return html.unescape(words)


def form_texts(text):
    # Style sheets, object names and strings marked untranslatable are no one's reading.
    pattern = r'<(?:property|attribute) name="(\w+)"[^>]*>\s*<string((?: [^>/]*)?)>(.*?)</string>'
    for m in re.finditer(pattern, text, re.S):
        if m.group(1) not in ("styleSheet", "objectName") and 'notr="true"' not in m.group(2):
            yield m.start(3), plain(m.group(3))


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
BETWEEN = re.compile(r"\s*(?://[^\n]*\s*)*")


def without_comments(text):
    # Comments and character literals blanked, newlines kept.
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i)
            j = n if j < 0 else j + 2
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j += 1
            if c == '"':
                out.append(text[i:j])
                i = j
                continue
        else:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r"[^\n]", " ", text[i:j]))
        i = j
    return "".join(out)


def source_texts(text):
    text = without_comments(text)
    # Adjacent literals are one text; only sentences (a space between words) are read, so
    # keys, file names and formats stay out.
    pos = 0
    while True:
        m = LITERAL.search(text, pos)
        if not m:
            return
        start = m.start()
        if re.search(r"#\s*include\s*$", text[max(0, start - 20):start]):
            pos = m.end()
            continue
        parts = [m.group(1)]
        pos = m.end()
        while True:
            gap = BETWEEN.match(text, pos)
            nxt = LITERAL.match(text, gap.end())
            if not nxt:
                break
            parts.append(nxt.group(1))
            pos = nxt.end()
        joined = "".join(parts)
        joined = re.sub(r"\\[nt]", " ", joined).replace('\\"', '"').replace("\\\\", "\\")
        joined = re.sub(r"%\d|%[-0-9.]*[sdufxlzi]+", " ", joined)
        style_sheet = re.search(r"\{[^}]*:[^}]*;", joined)
        if re.search(r"[A-Za-z]{2,} +[A-Za-z]", joined) and not style_sheet:
            yield start, joined


def markdown_texts(text):
    fenced = False
    for number, line in enumerate(text.split("\n")):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            continue
        line = re.sub(r"`[^`]*`", " ", line)
        line = re.sub(r"\]\([^)]*\)", "] ", line)
        line = re.sub(r"https?://\S+", " ", line)
        yield number, line


def readable(word):
    # Names from the code (camelCase, snake_case, with digits), paths and file names are left
    # out: they are spelt as the code spells them.
    return not (re.search(r"[a-z][A-Z]|[0-9_/\\]|\.[a-z]", word) or "::" in word)


def write(out, relative, texts, count):
    lines = [""] * (count + 1)
    for number, words in texts:
        words = re.sub(r"\s", " ", words.strip())
        words = re.sub(r"\S+", lambda m: m.group(0) if readable(m.group(0)) else "\0", words)
        lines[number] += " " + re.sub(r" *\0", "", words)
    path = os.path.join(out, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    out = sys.argv[1]
    for dirpath, dirnames, filenames in os.walk(ROOT):
        relative_dir = os.path.relpath(dirpath, ROOT)
        top = relative_dir.split(os.sep)[0]
        if top != "." and top not in PROGRAM_DIRS and top != "docs":
            dirnames[:] = []
            continue
        for name in sorted(filenames):
            relative = os.path.normpath(os.path.join(relative_dir, name))
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            count = text.count("\n")
            if name.endswith(".ui"):
                found = [(line_of(text, s), t) for s, t in form_texts(text)]
            elif name.endswith((".cpp", ".h")) and top in PROGRAM_DIRS:
                found = [(line_of(text, s), t) for s, t in source_texts(text)]
            elif name.endswith(".md") and (top == "docs" or relative == "README.md"):
                found = list(markdown_texts(text))
            else:
                continue
            write(out, relative, found, count)


if __name__ == "__main__":
    main()
