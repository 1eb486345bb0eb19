#!/usr/bin/env bash
# Writes the independent reference of the zone offsets the place fill gives:
# for each row, the offset from UTC that GNU date(1) prints for the zone at 0h
# UTC of the date (TZ=ZONE date -d @T +%z, and +%::z for the seconds).
#   bash tools/zone_reference.sh > tests/core/data/zone_offsets.tsv
set -euo pipefail

# query in the gazetteer ("-": the zone alone), zone, date
rows=(
  "Munich	Europe/Berlin	2024-01-15"
  "Munich	Europe/Berlin	2024-07-15"
  "Kathmandu	Asia/Kathmandu	2024-03-01"
  "St. John's	America/St_Johns	2024-01-15"
  "St. John's	America/St_Johns	2024-07-15"
  "-	Australia/Lord_Howe	2024-01-15"
  "-	Australia/Lord_Howe	2024-07-15"
  "Adelaide	Australia/Adelaide	2024-01-15"
  "Adelaide	Australia/Adelaide	2024-07-15"
  "Honolulu	Pacific/Honolulu	2024-07-15"
  "Reykjavik	Atlantic/Reykjavik	2024-01-15"
  "Tokyo	Asia/Tokyo	2024-01-15"
  "Sydney	Australia/Sydney	2024-01-15"
  "Buenos Aires	America/Argentina/Buenos_Aires	2024-07-15"
  "New York	America/New_York	2024-07-15"
  "San Francisco, Argentina	America/Argentina/Cordoba	2024-01-15"
  "Kolkata	Asia/Kolkata	1880-01-01"
)
echo "# The offset of each zone at 0h UTC of the date, as GNU date prints it:"
echo "#   TZ=ZONE date -d @T +%z and +%::z, T = \$(date -u -d 'DATE 00:00' +%s)"
echo "# written by tools/zone_reference.sh with $(date --version | head -1), tzdata $(dpkg-query -W -f='${Version}' tzdata 2>/dev/null || echo unknown)"
echo "# query	zone	date	%z	%::z"
for row in "${rows[@]}"; do
  IFS=$'\t' read -r query zone day <<<"$row"
  t=$(date -u -d "$day 00:00" +%s)
  printf '%s\t%s\t%s\t%s\t%s\n' "$query" "$zone" "$day" "$(TZ=$zone date -d "@$t" +%z)" \
    "$(TZ=$zone date -d "@$t" +%::z)"
done
