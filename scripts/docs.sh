#!/usr/bin/env bash
# Builds the documentation site into build/docs/, offline, from the staged build (build-test/stage,
# which scripts/test.sh makes) when there is one, else from the installed package. The build is
# strict: a warning of the generator fails it, and so does a broken link or anchor inside the
# site (the htmlproofer plugin checks every rendered page). Then: every namespace, method and
# model class of the running package has its anchor, and headless Chromium renders the home
# page, a namespace page and a search (screenshots in build/docs-check/).
#
# Usage: scripts/docs.sh [--no-browser]
# The generator and the checkers come from docs/requirements.txt (scripts/setup.sh installs them),
# Chromium and its driver from Debian (chromium, chromium-driver).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh

browser=1
for arg in "$@"; do
  case "$arg" in
    --no-browser) browser=0 ;;
    *) echo "usage: $0 [--no-browser]" >&2; exit 2 ;;
  esac
done

if ls build-test/stage/quarn/_native*.so >/dev/null 2>&1; then
  pkg=$(pwd)/build-test/stage
  export PYTHONPATH=$pkg${PYTHONPATH:+:$PYTHONPATH}
else
  pkg=$("$PYTHON" -c 'import os, quarn; print(os.path.dirname(os.path.dirname(quarn.__file__)))')
fi
export QUARN_DOCS_PACKAGE_PATH=$pkg
echo "docs: from the package in $pkg"
# The generator's notices about its own future, printed on every run.
export NO_MKDOCS_2_WARNING=1 DISABLE_MKDOCS_2_WARNING=true

rm -rf build/docs build/docs-check
"$PYTHON" -m mkdocs build --strict --quiet
"$PYTHON" docs/check_site.py coverage build/docs

if [ "$browser" = 1 ]; then
  "$PYTHON" docs/check_site.py browser build/docs build/docs-check
fi
echo "docs: build/docs/index.html"
