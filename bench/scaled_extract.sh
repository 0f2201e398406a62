#!/usr/bin/env bash
# A larger extract for the map memory figures: N copies of an extract side by side (five a row,
# 0.6 degrees apart east, 0.4 north), each with its ids moved by a multiple of 10^10 so none
# collide. Ids stay sorted (all nodes, then ways, then relations), as readers expect.
# Usage: bench/scaled_extract.sh N OUT.osm.pbf [EXTRACT]   (N 1..100; default the shipped extract)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:?copies}; out=${2:?output file}; extract=${3:-$root/data/maps/liechtenstein.osm.pbf}
[[ $n =~ ^[0-9]+$ ]] && ((n >= 1 && n <= 100)) || { echo "copies must be 1..100, not $n" >&2; exit 1; }
command -v osmium >/dev/null || apt-get install -y -q osmium-tool >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
osmium cat -O "$extract" -f opl -o "$work/in.opl"
perl -e '
  my $n = shift; my @lines = <STDIN>;
  for my $type ("n", "w", "r") {
    for my $c (0 .. $n - 1) {
      my ($off, $dx, $dy) = ($c * 10000000000, ($c % 5) * 0.6, int($c / 5) * 0.4);
      for (@lines) {
        next unless substr($_, 0, 1) eq $type;
        my @f = split / /; chomp $f[-1];
        $f[0] = $type . (substr($f[0], 1) + $off);
        for (@f) {
          if (/^x(-?[\d.]+)$/) { $_ = sprintf("x%.7f", $1 + $dx) }
          elsif (/^y(-?[\d.]+)$/) { $_ = sprintf("y%.7f", $1 + $dy) }
          elsif (/^N(.*)$/) { $_ = "N" . join(",", map { "n" . (substr($_, 1) + $off) } grep { length } split /,/, $1) }
          elsif (/^M(.*)$/) { $_ = "M" . join(",", map { /^([nwr])(\d+)(@.*)$/ ? $1 . ($2 + $off) . $3 : $_ } grep { length } split /,/, $1) }
        }
        print join(" ", @f), "\n";
      }
    }
  }' "$n" < "$work/in.opl" > "$work/out.opl"
osmium cat -O "$work/out.opl" -o "$out"
echo "$out: $n copies, $(stat -c %s "$out") bytes"
