# Measures the pitch of wave files: for each file named in the list (one path a line) one line
# of the output: the path, then time:hertz of every voiced frame (5 ms apart), with the voicing
# threshold (praat's usual one is 0.45) and pitch floor given.
# praat --run pitch.praat LIST OUT THRESHOLD FLOOR
form pitch
  sentence list
  sentence out
  real threshold 0.45
  real floor 60
endform
files$ = readFile$: list$
writeFile: out$, ""
while length (files$) > 0
  file$ = left$ (files$, index (files$, newline$) - 1)
  files$ = mid$ (files$, index (files$, newline$) + 1, length (files$))
  sound = Read from file: file$
  pitch = To Pitch (ac): 0.005, floor, 15, "no", 0.03, threshold, 0.01, 0.35, 0.14, 300
  frames = Get number of frames
  line$ = file$
  for i to frames
    f = Get value in frame: i, "Hertz"
    if f <> undefined
      t = Get time from frame number: i
      line$ = line$ + " " + fixed$ (t, 4) + ":" + fixed$ (f, 2)
    endif
  endfor
  appendFileLine: out$, line$
  removeObject: sound, pitch
endwhile
