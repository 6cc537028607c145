# Gives recordings a new pitch contour and keeps everything else: for each line of the list,
# IN<tab>PULSES<tab>PITCHTIER<tab>OUT, the sound IN resynthesised (overlap-add) on the glottal
# pulses of the PointProcess file PULSES with the pitch of the PitchTier file, saved as OUT.
# praat --run retune.praat LIST
form retune
  sentence list
endform
jobs$ = readFile$: list$
while length (jobs$) > 0
  line$ = left$ (jobs$, index (jobs$, newline$) - 1)
  jobs$ = mid$ (jobs$, index (jobs$, newline$) + 1, length (jobs$))
  tab = index (line$, tab$)
  in$ = left$ (line$, tab - 1)
  line$ = mid$ (line$, tab + 1, length (line$))
  tab = index (line$, tab$)
  pulses$ = left$ (line$, tab - 1)
  line$ = mid$ (line$, tab + 1, length (line$))
  tab = index (line$, tab$)
  tier$ = left$ (line$, tab - 1)
  out$ = mid$ (line$, tab + 1, length (line$))
  sound = Read from file: in$
  manipulation = To Manipulation: 0.005, 60, 300
  pulses = Read from file: pulses$
  selectObject: manipulation, pulses
  Replace pulses
  tier = Read from file: tier$
  selectObject: manipulation, tier
  Replace pitch tier
  selectObject: manipulation
  result = Get resynthesis (overlap-add)
  Save as WAV file: out$
  removeObject: sound, manipulation, pulses, tier, result
endwhile
