.pragma library

// The colours the plots draw with, by what they mark. The window takes them through Theme; the
// geometry library puts the series colours into its shapes and the printed report reads the
// same names, so a plot looks the same on screen and on paper.

// Ink of texts, titles and the trial weight's construction line.
var ink = "#20344c"

// The vectors and circles, in order: the first four as before, then as many again that stay
// apart from them on screen and in print. Lines past the last colour are dashed.
var series = ["#1967d2", "#c43d34", "#198754", "#8b44b6", "#e07b00", "#0e9296",
              "#d63384", "#5c6b7a", "#8a6d00", "#14263d", "#6f9f1a", "#a65628"]

// The measured line of a spectrum or a trace, and the outline of a diagram's plane.
var signalLine = series[0]
var drawingLine = series[0]

// What the operator is to place: the current trial position, a correcting weight, a used hole.
var placeMark = "#df3654"

// The polar grid: rings, axes, the angle labels; the spectrum's axes.
var gridLine = "#cbd5e1"
var gridAxis = "#94a3b8"
var gridLabel = "#526070"
var spectrumAxis = "#8593a3"

// The rotation's harmonics on a spectrum (their lines and labels) and the tachometer marks on a
// trace.
var markLine = "#df8a2f"
var harmonicLabel = "#b45f06"
