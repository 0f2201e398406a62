#!/usr/bin/env bash
# check_package.sh ROOT DEB: the Debian package holds the files of the installation under ROOT
# (cmake --install with DESTDIR=ROOT and the prefix /usr), and names the fonts it reads.
set -euo pipefail
root=$1 deb=$2
installed=$(cd "$root" && find . -type f | sed 's|^\./|/|' | sort)
packaged=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' | grep -v '/$' | sort)
for file in /usr/bin/purrsuit /usr/share/purrsuit/gamedata.json /usr/share/purrsuit/maps/liechtenstein.osm.pbf \
            /usr/share/applications/purrsuit.desktop /usr/share/icons/hicolor/scalable/apps/purrsuit.svg; do
  grep -qx "$file" <<<"$installed" || { echo "check_package: the installation lacks $file" >&2; exit 1; }
done
if [ "$installed" != "$packaged" ]; then
  echo "check_package: the package and the installation differ:" >&2
  diff <(echo "$installed") <(echo "$packaged") >&2 || true
  exit 1
fi
dpkg-deb -f "$deb" Depends | grep -q fonts-dejavu-core || { echo "check_package: the package does not depend on fonts-dejavu-core" >&2; exit 1; }
echo "check_package: $(basename "$deb") holds the installation ($(wc -l <<<"$installed") files)"
