# Finds the glottal pulses of wave files: for each line of the list, IN<tab>OUT, the pulses of
# the sound IN (cross-correlation, voicing threshold 0.3, pitch floor FLOOR Hz) saved as a
# PointProcess in praat's short text format.
# praat --run pulses.praat LIST FLOOR
form pulses
  sentence list
  real floor 60
endform
jobs$ = readFile$: list$
while length (jobs$) > 0
  line$ = left$ (jobs$, index (jobs$, newline$) - 1)
  jobs$ = mid$ (jobs$, index (jobs$, newline$) + 1, length (jobs$))
  tab1 = index (line$, tab$)
  in$ = left$ (line$, tab1 - 1)
  out$ = mid$ (line$, tab1 + 1, length (line$))
  sound = Read from file: in$
  pitch = To Pitch (ac): 0.005, floor, 15, "no", 0.03, 0.3, 0.01, 0.35, 0.14, 300
  selectObject: sound, pitch
  pulses = To PointProcess (cc)
  Save as short text file: out$
  removeObject: sound, pitch, pulses
endwhile
