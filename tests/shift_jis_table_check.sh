# shift_jis_table_check.sh TABLE OUTPUT GENERATOR...: runs the Shift_JIS
# table's generator (the command GENERATOR..., an emulator first for a
# cross build) into OUTPUT and compares it with the committed TABLE.
# Exits 77, the generator's own status, where the C library has no CP932
# converter to write the table from.
table="$1"
output="$2"
shift 2
"$@" >"$output" || exit $?
if ! cmp "$output" "$table"; then
  echo "platform/shift_jis_table.h is not what d88sjistable writes:" \
    "build/d88sjistable >platform/shift_jis_table.h, then see what changed"
  exit 1
fi
