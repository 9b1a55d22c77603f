#!/usr/bin/env bash
# Renders one built manual page as man would on an 80-column terminal; any warning of man, groff or
# tbl fails the test.
# Usage: man_test.sh PAGE
set -euo pipefail

page=$1
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || { echo "FAIL: $page: $warnings" >&2; exit 1; }
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
[[ $text == *NAME*SYNOPSIS*DESCRIPTION*OPTIONS* ]] || { echo "FAIL: $page lacks a section" >&2; exit 1; }
echo "man page: $(basename "$page") renders without warnings"
