#!/bin/bash
# Writes a fontconfig file that admits only the fonts a freshly set-up machine
# has (Debian's DejaVu fonts and the X core fonts) plus the font packages in
# tools/packages.sh, and rejects every other font file. The tests run under
# it, so text measured in a test is measured in the fonts every machine has,
# not in what some other package happened to bring.
#
#   tools/testfonts.sh OUT.conf
set -euo pipefail
out=$1
here=$(dirname "$0")
source "$here/packages.sh"
fresh=(fonts-dejavu-core fonts-dejavu-extra xfonts-base)
allowed=("${fresh[@]}")
for p in "${VELMOR_PACKAGES[@]}"; do
    case "$p" in fonts-*) allowed+=("$p") ;; esac
done
# Every font file in the places fontconfig looks, and the package it comes from.
declare -A ok
for p in "${allowed[@]}"; do
    while read -r f; do ok[$f]=1; done < <(dpkg-query -L "$p" 2>/dev/null || true)
done
{
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    echo '  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>'
    echo '  <selectfont>'
    echo '    <rejectfont>'
    for d in /usr/share/fonts /usr/local/share/fonts "$HOME/.fonts" "$HOME/.local/share/fonts"; do
        [ -d "$d" ] || continue
        while read -r f; do
            [ -n "${ok[$f]:-}" ] || echo "      <glob>$f</glob>"
        done < <(find "$d" -type f ! -name '*.dir' ! -name '*.scale' ! -name '*.alias' ! -name '*.uuid' ! -name '*.enc.gz' | sort)
    done
    echo '    </rejectfont>'
    echo '  </selectfont>'
    echo '</fontconfig>'
} >"$out.tmp"
mv "$out.tmp" "$out"
