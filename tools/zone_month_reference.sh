#!/usr/bin/env bash
# Writes the independent reference of zone offsets over five centuries: for
# 40 zones of both hemispheres, the offset from UTC that GNU date(1) prints at
# 0h UTC of the 15th of every month from 1900 to 2399 (TZ=ZONE date -d @T
# +%::z).  GNU date asks glibc, which takes the changes the zoneinfo file lists
# and, after the last of them (2037), the zone's rule (the POSIX TZ string at
# the end of the file), as the tzdata sources say the rule goes on.
# A row holds a run of years whose twelve offsets are the same:
#   ZONE <tab> FIRST-YEAR <tab> LAST-YEAR <tab> the offsets of Jan 15 ... Dec 15
#   bash tools/zone_month_reference.sh > tests/core/data/zone_offsets_by_month.tsv
set -euo pipefail

zones=(
  Europe/Berlin Europe/London Europe/Dublin Europe/Lisbon Europe/Moscow Atlantic/Azores
  Africa/Cairo Africa/Casablanca Africa/Johannesburg Africa/Windhoek Africa/Lagos
  Asia/Tokyo Asia/Kolkata Asia/Kathmandu Asia/Tehran Asia/Jerusalem Asia/Shanghai Asia/Almaty
  Asia/Yangon Australia/Sydney Australia/Adelaide Australia/Lord_Howe Australia/Perth
  Pacific/Auckland Pacific/Chatham Pacific/Apia Pacific/Honolulu Pacific/Kiritimati
  America/New_York America/Chicago America/Los_Angeles America/St_Johns America/Havana
  America/Mexico_City America/Nuuk America/Sao_Paulo America/Santiago
  America/Argentina/Buenos_Aires America/Asuncion Antarctica/Troll
)
instants=$(for year in $(seq 1900 2399); do
  for month in 01 02 03 04 05 06 07 08 09 10 11 12; do echo "$year-$month-15 00:00 UTC"; done
done | date -u -f - +@%s)

echo "# The offset of each zone at 0h UTC of the 15th of every month, 1900 to 2399, as GNU date prints it:"
echo "#   TZ=ZONE date -d @T +%::z, T = 0h UTC of YEAR-MONTH-15"
echo "# written by tools/zone_month_reference.sh with $(date --version | head -1), glibc $(ldd --version | head -1 | awk '{print $NF}'), tzdata $(dpkg-query -W -f='${Version}' tzdata 2>/dev/null || echo unknown)"
echo "# zone	first year	last year	offsets of January 15 to December 15"
for zone in "${zones[@]}"; do
  [[ -f /usr/share/zoneinfo/$zone ]] || { echo "no zone $zone" >&2; exit 1; }
  TZ=$zone date -f - +%::z <<<"$instants" | paste -d ' ' - - - - - - - - - - - - |
    awk -v zone="$zone" 'BEGIN { year = 1899 }
      { ++year; if ($0 != last) { if (NR > 1) print zone "\t" first "\t" year - 1 "\t" last; first = year; last = $0 } }
      END { print zone "\t" first "\t" year "\t" last }'
done
