#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tovra Mouse.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/bin/TovraMouse "$@"
