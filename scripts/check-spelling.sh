#!/usr/bin/env bash
# Checks the spelling of every text a user reads: the forms, the program's messages and console
# lines, README.md and docs/*.md. codespell finds common misspellings, hunspell (en_US, with
# our own names in scripts/spelling-words.txt) every word it does not know. Prints each hit as
# file:line and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in codespell hunspell python3; do
    command -v "$tool" >/dev/null || { echo "check-spelling.sh: $tool is missing" >&2; exit 2; }
done
texts="$(mktemp -d)"
trap 'rm -rf "$texts"' EXIT
python3 scripts/user-texts.py "$texts"
found=0
(cd "$texts" && codespell .) || found=1
words=(hunspell -d en_US -p scripts/spelling-words.txt -l)
# One run over everything; only a text with an unknown word is looked at file by file.
if [ -z "$(find "$texts" -type f -exec cat {} + | "${words[@]}")" ]; then
    exit "$found"
fi
while IFS= read -r -d '' file; do
    name="${file#"$texts"/}"
    for word in $("${words[@]}" "$file" | sort -u); do
        grep -nwF -- "$word" "$file" | cut -d: -f1 | while read -r line; do
            echo "$name:$line: $word"
        done
        found=1
    done
done < <(find "$texts" -type f -print0 | sort -z)
exit "$found"
