.pragma library
.import Velkord 1.0 as Velkord
.import "Format.js" as Format
.import "Palette.js" as Palette

// Geometry of the polar plot, the spectrum plot and the trial-weight diagram as pure functions
// of the research values, the plot keys and the canvas size. The canvases only draw what these
// functions return. Angles: 0° points up and angles grow clockwise.

// Colours of the vectors and circles, in order; lines past the last colour are dashed.
var colors = Palette.series

var _trialReadingKeys = ["step3_vibration_a1", "step4_vibration_a2", "step5_vibration_a3"]

function isFiniteNumber(value) {
    return typeof value === "number" && isFinite(value)
}

function radians(degrees) {
    return degrees * Math.PI / 180
}

// Screen point at distance d and angle phi (degrees) from (cx, cy): 0° up, 90° to the right.
function polarPoint(cx, cy, d, phi) {
    var a = radians(phi)
    return { x: cx + d * Math.sin(a), y: cy - d * Math.cos(a) }
}

// The rotor turns counterclockwise as drawn: angles are counted from the mark against the
// rotation and drawn clockwise, so a weight is drawn where it is mounted in either convention;
// "with the rotation" only labels a stored angle a as 360° − a.
function shownLabelAngle(stored, withRotation) {
    var a = ((stored % 360) + 360) % 360
    return withRotation && a !== 0 ? 360 - a : a
}

// The stored (drawn) angle of an angle shown in the convention.
function drawnAngle(shown, withRotation) {
    return shownLabelAngle(shown, withRotation)
}

// The rotation mark: an arc at distance d from (cx, cy) starting at `from` (degrees, 0 up,
// clockwise) and running `span` degrees counterclockwise, the rotor's direction, with an arrow
// head at its end. `points` is the arc from its start, `head` the two barbs and the tip.
function rotationMark(cx, cy, d, from, span) {
    var points = []
    var steps = 12
    for (var i = 0; i <= steps; ++i)
        points.push(polarPoint(cx, cy, d, from - span * i / steps))
    var tip = points[points.length - 1]
    var before = points[points.length - 2]
    var dx = tip.x - before.x
    var dy = tip.y - before.y
    var length = Math.hypot(dx, dy) || 1
    var ux = dx / length
    var uy = dy / length
    var size = 9
    return {
        points: points,
        head: [
            { x: tip.x - size * ux - size * 0.6 * uy, y: tip.y - size * uy + size * 0.6 * ux },
            tip,
            { x: tip.x - size * ux + size * 0.6 * uy, y: tip.y - size * uy - size * 0.6 * ux }
        ],
        counterclockwise: true
    }
}

// Rings at round values for a largest amplitude: the step is 1, 2 or 5 times a power of ten,
// with 2 to 5 rings; the outer ring is the plot radius. `maximum` 0 or less gives rings 1 to 4.
function ringScale(maximum) {
    if (!(maximum > 0))
        return { step: 1, outer: 4, values: [1, 2, 3, 4] }
    var step = niceStep(maximum, 4)
    var count = Math.max(2, Math.ceil(maximum / step - 1e-9))
    var values = []
    for (var i = 1; i <= count; ++i)
        values.push(i * step)
    return { step: step, outer: count * step, values: values }
}

// The polar grid of a canvas: centre, plot radius, ring radii with their amplitude labels (at
// 45°, between the axes), the axis labels in the angle convention (`withRotation`: 90° on the
// left) and the rotation mark. `scale` from ringScale; four plain rings without.
function polarGrid(width, height, scale, unit, withRotation) {
    var cx = width / 2
    var cy = height / 2
    var r = 0.40 * Math.min(width, height)
    var rings = scale ? scale.values.map(function (v) { return r * v / scale.outer })
                      : [r / 4, r / 2, 3 * r / 4, r]
    var ringLabels = !scale ? [] : scale.values.map(function (v, i) {
        var p = polarPoint(cx, cy, rings[i], 45)
        var text = Format.plain(Number(v.toPrecision(6)))
        if (unit && i === scale.values.length - 1)
            text += " " + unit
        return { text: text, x: p.x + 3, y: p.y - 3 }
    })
    return {
        cx: cx, cy: cy, r: r,
        rings: rings,
        ringLabels: ringLabels,
        rotation: rotationMark(cx, cy, r + 12, -12, 48),
        labels: [
            { text: "0°", x: cx + 6, y: cy - r - 8 },
            { text: withRotation ? "270°" : "90°", x: cx + r + 6, y: cy + 5 },
            { text: "180°", x: cx + 6, y: cy + r + 18 },
            { text: withRotation ? "90°" : "270°", x: cx - r - 40, y: cy + 5 },
            // Upper left of the origin: the trial circles' labels stand below and beside it.
            { text: "O", x: cx - 18, y: cy - 6 }
        ]
    }
}

// Circles of the four-run construction, in reading units: the initial vibration about the
// origin, and one circle per trial run among `keys`, centred where the trial weight stood
// (0°, 120°, 240° against the rotation) at distance A0. `angle` is that place as labelled in
// the convention (`mirrored`: with the rotation), `drawnAngle` where it is drawn.
function amplitudeCircles(values, keys, mirrored) {
    var a0 = values ? values["step1_vibration_a0"] : undefined
    if (!isFiniteNumber(a0) || a0 < 0)
        return []
    var circles = [{ run: 0, x: 0, y: 0, radius: a0 }]
    for (var i = 0; i < _trialReadingKeys.length; ++i) {
        var key = _trialReadingKeys[i]
        var reading = values[key]
        if ((keys || []).indexOf(key) < 0 || !isFiniteNumber(reading) || reading < 0)
            continue
        var a = radians(i * 120)
        circles.push({ run: i + 1, angle: shownLabelAngle(i * 120, mirrored), drawnAngle: i * 120,
                       x: a0 * Math.sin(a), y: a0 * Math.cos(a), radius: reading })
    }
    return circles
}

// How far the construction reaches from the origin.
function circleExtent(circles) {
    var extent = 0
    for (var i = 0; i < circles.length; ++i) {
        var c = circles[i]
        extent = Math.max(extent, Math.sqrt(c.x * c.x + c.y * c.y) + c.radius)
    }
    return extent
}

// Scale from reading units to pixels for a grid whose outer ring stands for `outer`.
function circleScale(circles, r, outer) {
    var extent = outer !== undefined ? outer : circleExtent(circles)
    return extent > 0 ? r / extent : 1
}

// The effect point of the trial weight the four-run calculation found, in reading units, when
// the plot shows all three trial runs; null otherwise. Drawn as stored in either convention,
// as the circles are.
function effectPoint(values, keys) {
    if (!values || (keys || []).indexOf("step5_vibration_a3") < 0)
        return null
    var x = values["step6_calc_ok_x"]
    var y = values["step6_calc_ok_y"]
    return isFiniteNumber(x) && isFiniteNumber(y) ? { x: x, y: y } : null
}

// The circles in canvas pixels, with colour, line width and (for trial runs) the centre label,
// written outward of the origin so that no label covers it.
function circleShapes(circles, grid, outer) {
    var scale = circleScale(circles, grid.r, outer)
    return circles.map(function (c) {
        var x = grid.cx + c.x * scale
        var y = grid.cy - c.y * scale
        // Where the trial weight stood as drawn, and its label in the convention.
        var drawn = c.drawnAngle !== undefined ? c.drawnAngle : (c.run - 1) * 120
        var angle = c.angle !== undefined ? c.angle : drawn
        return {
            run: c.run,
            x: x, y: y,
            radius: c.radius * scale,
            color: colors[c.run % colors.length],
            lineWidth: c.run === 0 ? 3 : 2,
            marked: c.run > 0,
            label: c.run > 0 ? angle + "°" : "",
            labelX: drawn === 240 ? x - 9 : x + 9,
            labelY: drawn === 0 ? y - 7 : y + 19,
            labelAlign: drawn === 240 ? "right" : "left"
        }
    })
}

// The ring scale of a polar plot: the four-run construction with its effect point, or the
// vectors.
function polarScale(circles, effect, list) {
    if (circles.length > 0 || effect)
        return ringScale(Math.max(circleExtent(circles), effect ? Math.hypot(effect.x, effect.y) : 0))
    return ringScale(vectorMaximum(list))
}

// The legend of the four-run construction: each circle with its radius, the trial weight's
// place as drawn, and the effect point of the trial weight at `trialAngle`.
function circleLegend(circles, effect, unit, trialAngle) {
    var entries = circles.map(function (c) {
        var angle = c.angle !== undefined ? c.angle : (c.run - 1) * 120
        return {
            color: colors[c.run % colors.length],
            text: (c.run === 0 ? qsTr("А0, без груза") : qsTr("А%1, груз на %2°").arg(c.run).arg(angle))
                  + ": " + Format.vibration(c.radius) + " " + unit,
            dashed: false
        }
    })
    if (effect) {
        entries.push({
            color: Palette.ink, dashed: true,
            text: qsTr("T, действие пробного груза: %1 %2 ∠ %3°")
                  .arg(Format.vibration(Math.hypot(effect.x, effect.y))).arg(unit).arg(Format.angle(trialAngle))
        })
    }
    return entries
}

// The legend of the vectors, in their colours (dashed once the colours repeat).
function vectorLegend(list) {
    return list.map(function (v, i) {
        return { color: colors[i % colors.length], text: legendText(v), dashed: i >= colors.length }
    })
}

// Number with at most four decimals and no trailing zeros.
function shortNumber(value) {
    var text = value.toFixed(4)
    if (text.indexOf(".") >= 0)
        text = text.replace(/0+$/, "").replace(/\.$/, "")
    return Format.decimal(text === "-0" ? "0" : text)
}

// Phase key that belongs to a vector key (the catalogue's phase partner); "" for a key drawn as
// no vector.
function phaseKeyOf(key) {
    return Velkord.ValueCatalogue.phaseKeyOf(key)
}

function isVectorKey(key) {
    return phaseKeyOf(key) !== ""
}

// Vectors of the methods with phase, in key order: {key, label, value, phase}.
function vectors(values, keys, label) {
    var result = []
    var list = keys || []
    for (var i = 0; i < list.length; ++i) {
        var key = list[i]
        var value = values ? values[key] : undefined
        if (!isVectorKey(key) || typeof value !== "number")
            continue
        var phase = values[phaseKeyOf(key)]
        result.push({
            key: key,
            label: label(key, false),
            value: value,
            phase: typeof phase === "number" ? phase : 0
        })
    }
    return result
}

// The unit of the rings: "г" when every vector is a mass, "мм/с" when every one is a vibration,
// none for a mix.
// The unit of the rings: one kind of value only (masses or vibration), in the window's units
// when `unitOfKey` (key -> unit text) is given.
function vectorUnit(list, unitOfKey) {
    var kinds = {}
    for (var i = 0; i < list.length; ++i)
        kinds[Format.kindOf(list[i].key) === "mass" ? "mass" : "vibration"] = list[i].key
    if (kinds.mass && kinds.vibration)
        return ""
    if (unitOfKey && (kinds.mass || kinds.vibration))
        return unitOfKey(kinds.mass || kinds.vibration)
    return kinds.mass ? qsTr("г") : qsTr("мм/с")
}

function vectorMaximum(list) {
    var maximum = 0
    for (var i = 0; i < list.length; ++i)
        maximum = Math.max(maximum, list[i].value)
    return maximum
}

// Vector end points in canvas pixels, drawn to the scale of the grid's rings (`outer` is the
// value of the outer ring; by default the largest value, at least 1). The phases are as shown
// in the convention (`withRotation`), drawn where they lie on the rotor.
function vectorShapes(list, grid, outer, withRotation) {
    var maximum = outer !== undefined && outer !== null ? outer : Math.max(1, vectorMaximum(list))
    return list.map(function (v, index) {
        var end = polarPoint(grid.cx, grid.cy, grid.r * v.value / maximum, drawnAngle(v.phase, withRotation))
        return { x: end.x, y: end.y, color: colors[index % colors.length], dashed: index >= colors.length }
    })
}

// A legend line: caption, value rounded by its kind and the angle to 0.1°.
function legendText(v) {
    return v.label + ": " + Format.valueText(v.key, v.value) + " ∠ " + Format.angle(v.phase) + "°"
}

// Points of a spectrum value that can be drawn: a stored run spectrum {df, rotation,
// amplitude: [lines from 0 Hz]} or a list of {frequency, amplitude} records; anything else
// yields none.
function spectrumPoints(value) {
    if (value !== null && typeof value === "object" && !Array.isArray(value)) {
        var lines = value.amplitude
        if (!isFiniteNumber(value.df) || value.df <= 0 || !Array.isArray(lines))
            return []
        var points = []
        for (var i = 0; i < lines.length; ++i) {
            if (isFiniteNumber(lines[i]))
                points.push({ frequency: i * value.df, amplitude: lines[i] })
        }
        return points
    }
    if (!Array.isArray(value))
        return []
    return value.filter(function (p) {
        return p !== null && typeof p === "object"
                && isFiniteNumber(p.frequency) && isFiniteNumber(p.amplitude)
    })
}

// Line spacing of a list of points (1 Hz for fewer than two).
function pointSpacing(points) {
    return points.length > 1 ? Math.abs(points[1].frequency - points[0].frequency) || 1 : 1
}

// The rotation frequency a stored spectrum marks its harmonics at; 0 when it has none.
function spectrumRotation(value) {
    var f = value !== null && typeof value === "object" ? value.rotation : undefined
    return isFiniteNumber(f) && f > 0 ? f : 0
}

var spectrumColors = Palette.series.slice(0, 2)

// The stored spectra of the run of that mode and operation: point A, and B in mode 2.
function spectrumKeys(mode, operation) {
    if (!(operation > 0))
        return []
    var keys = ["step" + operation + "_spectrum_a"]
    if (mode === 2)
        keys.push("step" + operation + "_spectrum_b")
    return keys
}

// 1, 2 or 5 times a power of ten: the smallest such step that cuts `span` into at most
// `count` parts.
function niceStep(span, count) {
    if (!(span > 0))
        return 1
    var raw = span / Math.max(1, count)
    var power = Math.pow(10, Math.floor(Math.log10(raw)))
    var steps = [1, 2, 5, 10]
    for (var i = 0; i < steps.length; ++i) {
        if (steps[i] * power >= raw * (1 - 1e-9))
            return steps[i] * power
    }
    return 10 * power
}

// The largest amplitude of the points within `tolerance` of `frequency`, with its frequency.
function peakNear(points, frequency, tolerance) {
    var best = null
    for (var i = 0; i < points.length; ++i) {
        var p = points[i]
        if (Math.abs(p.frequency - frequency) <= tolerance && (best === null || p.amplitude > best.amplitude))
            best = p
    }
    return best
}

var maxHarmonics = 10

// The harmonics of the rotation frequency within [0, upper] (at most ten): order, frequency and
// the peak of each series there (null when a series has no line close by).
function harmonics(seriesList, rotation, upper) {
    var list = []
    if (!(rotation > 0))
        return list
    for (var k = 1; k <= maxHarmonics && k * rotation <= upper * (1 + 1e-9); ++k) {
        var f = k * rotation
        list.push({
            order: k,
            frequency: f,
            peaks: seriesList.map(function (series) {
                return peakNear(series.points, f, Math.max(1, 1.5 * series.df))
            })
        })
    }
    return list
}

// The spectrum plot in canvas pixels. `seriesList`: [{name, points, df}]; `rotation`: Hz (0 when
// unknown); `upper`: the highest frequency shown (0: all). Returns the plot area, axes, ticks,
// one polyline per series and the harmonic marks with their labels.
function spectrumShape(seriesList, rotation, width, height, upper) {
    var left = 62
    var right = 20
    var top = 34
    var bottom = 44
    var maxX = 0
    for (var i = 0; i < seriesList.length; ++i) {
        var pts = seriesList[i].points
        if (pts.length > 0)
            maxX = Math.max(maxX, pts[pts.length - 1].frequency)
    }
    if (upper > 0)
        maxX = Math.min(maxX, upper)
    if (!(maxX > 0))
        maxX = 1
    var maxY = 0
    seriesList.forEach(function (series) {
        series.points.forEach(function (p) {
            if (p.frequency <= maxX)
                maxY = Math.max(maxY, p.amplitude)
        })
    })
    // The vertical scale follows the largest amplitude shown, to a round value above it.
    var yStep = niceStep(maxY > 0 ? maxY * 1.1 : 1, 5)
    var yTop = maxY > 0 ? Math.ceil(maxY * 1.1 / yStep) * yStep : 5 * yStep
    var xStep = niceStep(maxX, Math.max(2, Math.floor((width - left - right) / 80)))
    var plotWidth = width - left - right
    var plotHeight = height - top - bottom
    function px(f) { return left + plotWidth * f / maxX }
    function py(a) { return top + plotHeight * (1 - a / yTop) }
    var decimals = function (step) { return step >= 1 ? 0 : Math.min(6, Math.ceil(-Math.log10(step))) }
    var xTicks = []
    for (var x = 0; x <= maxX * (1 + 1e-9); x += xStep)
        xTicks.push({ value: x, x: px(x), text: Format.fixed(x, decimals(xStep)) })
    var yTicks = []
    for (var y = 0; y <= yTop * (1 + 1e-9); y += yStep)
        yTicks.push({ value: y, y: py(y), text: Format.fixed(y, decimals(yStep)) })
    var marks = harmonics(seriesList, rotation, maxX).map(function (h) {
        var highest = null
        h.peaks.forEach(function (p) {
            if (p !== null && (highest === null || p.amplitude > highest.amplitude))
                highest = p
        })
        return {
            order: h.order,
            frequency: h.frequency,
            x: px(h.frequency),
            label: h.order + "×",
            labelY: top - 8,
            dots: h.peaks.map(function (p, index) {
                return p === null ? null : { x: px(p.frequency), y: py(p.amplitude), color: spectrumColors[index % spectrumColors.length] }
            }),
            peaks: h.peaks
        }
    })
    return {
        maxX: maxX,
        maxY: yTop,
        area: { left: left, top: top, right: left + plotWidth, bottom: top + plotHeight },
        xTicks: xTicks,
        yTicks: yTicks,
        lines: seriesList.map(function (series, index) {
            var line = []
            for (var j = 0; j < series.points.length; ++j) {
                var p = series.points[j]
                if (p.frequency > maxX)
                    continue
                line.push({ x: px(p.frequency), y: py(p.amplitude) })
            }
            return { color: spectrumColors[index % spectrumColors.length], points: line }
        }),
        marks: marks,
        title: { text: qsTr("Частота, Гц"), x: left + plotWidth / 2, y: height - 6 }
    }
}

var trialPositions = [0, 120, 240]

// The trial-weight diagram: the balancing plane, the three positions (the page's one stands
// out) and the rotation mark over the top. `angle` is the page's position as shown in the
// convention (`withRotation`); `position` of a dot is where it stands against the rotation.
function trialDiagram(width, height, angle, withRotation) {
    var cx = width / 2
    var cy = height / 2
    var radius = Math.min(0.32 * width, 96)
    var dots = trialPositions.map(function (position) {
        var shown = shownLabelAngle(position, withRotation)
        var current = shown === angle
        var dot = polarPoint(cx, cy, radius, position)
        var label = polarPoint(cx, cy, radius + 30, position)
        return {
            position: position,
            x: dot.x, y: dot.y,
            radius: current ? 15 : 9,
            color: current ? Palette.placeMark : Palette.drawingLine,
            label: shown + "°",
            labelX: label.x,
            labelY: label.y + 6
        }
    })
    return {
        cx: cx, cy: cy, radius: radius,
        dots: dots,
        rotation: rotationMark(cx, cy, 30, 45, 90)
    }
}

// A channel of a recording in canvas pixels: one vertical bar per column from the column's
// smallest to its largest value (a line once columns hold single samples), the tachometer marks
// as vertical lines, the zero line and the scale labels. columns: [{ min, max }], range: [lo, hi]
// of the whole channel, marks: times (s) between from and to.
function traceShape(columns, range, marks, from, to, width, height) {
    var left = 70
    var plotWidth = Math.max(1, width - left - 10)
    var top = 8
    var plotHeight = Math.max(1, height - 2 * top)
    var lo = isFiniteNumber(range[0]) ? range[0] : 0
    var hi = isFiniteNumber(range[1]) ? range[1] : 0
    if (hi - lo < 1e-12) {
        lo -= 1
        hi += 1
    }
    function y(v) {
        return top + plotHeight * (hi - v) / (hi - lo)
    }
    var step = columns.length > 0 ? plotWidth / columns.length : 0
    var span = to > from ? to - from : 1
    return {
        bars: columns.map(function (c, i) {
            return { x: left + (i + 0.5) * step, y0: y(c.max), y1: Math.max(y(c.min), y(c.max) + 1) }
        }),
        marks: marks.map(function (t) { return left + plotWidth * (t - from) / span }),
        zeroY: lo < 0 && hi > 0 ? y(0) : -1,
        left: left,
        right: left + plotWidth,
        top: top,
        bottom: top + plotHeight,
        labels: [
            { text: shortNumber(hi), x: 2, y: top + 12 },
            { text: shortNumber(lo), x: 2, y: top + plotHeight }
        ]
    }
}

// The time window of the recording viewer: `length` seconds (0: the whole recording) starting at
// the share `position` (0 to 1) of what remains.
function timeWindow(duration, length, position) {
    if (!(duration > 0))
        return { from: 0, to: 0 }
    var span = length > 0 && length < duration ? length : duration
    var from = Math.max(0, Math.min(1, position)) * (duration - span)
    return { from: from, to: from + span }
}
