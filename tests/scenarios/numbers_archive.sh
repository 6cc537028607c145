# Writes the sound index 000.INX and archive 000.SND of the number and time scenarios: 32
# clips, clip k a wave file (8-bit mono, 11025 Hz) of k + 1 silent samples, so that every
# clip has its own size, 45 + k bytes, and the play lines show which clip was handed over.
le() {
  local value=$1 bytes=$2 i
  for ((i = 0; i < bytes; i++)); do
    printf "\\x$(printf %02x $((value & 255)))"
    value=$((value >> 8))
  done
}
wave() {
  local samples=$1
  printf RIFF; le $((36 + samples)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 1 2; le 11025 4; le 11025 4
  le 1 2; le 8 2; printf data; le "$samples" 4
  head -c "$samples" /dev/zero | tr '\0' '\200'
}
: >000.SND
: >000.INX
for k in $(seq 0 31); do
  wave $((k + 1)) >>000.SND
  printf '%d\r\n' $((45 + k)) >>000.INX
done
