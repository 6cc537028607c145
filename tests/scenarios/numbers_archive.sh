# Writes the sound index 000.INX and archive 000.SND of the number and time scenarios: 32
# clips, clip k a wave file (8-bit mono, 11025 Hz) of k + 1 silent samples, so that every
# clip has its own size, 45 + k bytes, and the play lines show which clip was handed over.
. "$SCENARIOS/fixtures.sh"
: >000.SND
: >000.INX
for k in $(seq 0 31); do
  wave $((k + 1)) >>000.SND
  printf '%d\r\n' $((45 + k)) >>000.INX
done
