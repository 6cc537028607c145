# Byte-level fixtures for the scenario setups: small wave clips and bitmaps written with
# printf, so that no test data has to be shipped. Sourced by the setup helpers.

# le VALUE BYTES: VALUE as a little-endian integer of BYTES bytes.
le() {
  local value=$1 bytes=$2 i
  for ((i = 0; i < bytes; i++)); do
    printf "\\x$(printf %02x $((value & 255)))"
    value=$((value >> 8))
  done
}

# wave SAMPLES: a wave file (8-bit mono, 11025 Hz) of SAMPLES silent samples, 44 + SAMPLES bytes.
wave() {
  local samples=$1
  printf RIFF; le $((36 + samples)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 1 2; le 11025 4; le 11025 4
  le 1 2; le 8 2; printf data; le "$samples" 4
  head -c "$samples" /dev/zero | tr '\0' '\200'
}

# bitmap BLUE GREEN RED: a 4 x 4 Windows bitmap of one colour.
bitmap() {
  local blue=$1 green=$2 red=$3 i
  printf BM; le 102 4; le 0 4; le 54 4
  le 40 4; le 4 4; le 4 4; le 1 2; le 24 2; le 0 4; le 48 4; le 2835 4; le 2835 4; le 0 4; le 0 4
  for ((i = 0; i < 16; i++)); do le "$blue" 1; le "$green" 1; le "$red" 1; done
}
