.pragma library
.import Velkord 1.0 as Velkord
.import "Format.js" as Format

// How far the readings and corrections can be trusted, as the window says it. A value key K
// has its standard uncertainty in K_u (same unit, as the units convert it; an angle's in
// degrees). A missing or null K_u is unknown: no ± is shown, never a "± 0". A zero K_u (a
// typed 0, whose share of a percentage is nothing) says nothing of the spread either.

// A correction whose uncertainty exceeds this share of it is worth a better trial run.
var warningShare = 0.2

function uncertaintyOf(values, key) {
    var u = values ? values[key + "_u"] : undefined
    return Format.isNumber(u) && u > 0 ? u : undefined
}

// The uncertainty rounded as its value is: angles to 0.1°, masses as the mass unit shows them
// (0.01 g), everything else (vibration, coefficients, imbalance) to 2 significant digits, which
// is all a spread tells. A spread below what the value is shown to reads "< 0.1" (a steady
// simulator), never as zero.
function text(key, u) {
    if (!Format.isNumber(u))
        return ""
    switch (Format.kindOf(key)) {
    case "angle":
        return u > 0 && u < 0.05 ? "< " + Format.fixed(0.1, 1) : Format.fixed(u, 1)
    case "mass":
        var last = Math.pow(10, -Format.massDecimals())
        return u > 0 && u < last / 2 ? "< " + Format.mass(last) : Format.mass(u)
    default:
        return Format.significant(u, 2)
    }
}

// " ± 0.40" for a key whose uncertainty is known in the values, "" otherwise.
function suffix(values, key) {
    var u = uncertaintyOf(values, key)
    return u === undefined ? "" : " ± " + text(key, u) + (Format.kindOf(key) === "angle" ? "°" : "")
}

// The phase key of a correction's mass key, as the catalogue pairs them: step4_blnc_mass →
// step4_blnc_phase (the four-run method: step6_blnc_angel), step6_blnc_vibration_1 →
// step6_blnc_phase_1.
function phaseKeyOf(massKey) {
    return Velkord.ValueCatalogue.phaseKeyOf(massKey)
}

// The corrections among a page's keys (the calculated weights).
function correctionKeys(keys) {
    return (keys || []).filter(function (key) {
        return /^step\d+_blnc_(mass|vibration_\d)$/.test(key)
    })
}

// The shares of a correction its uncertainty is: the mass's relative spread and the angle's
// (in radians, the sideways spread of the weight's vector), {mass, angle}; undefined if unknown.
function shares(values, massKey) {
    var m = values ? values[massKey] : undefined
    var um = uncertaintyOf(values, massKey)
    if (!Format.isNumber(m) || m <= 0 || um === undefined)
        return undefined
    var ua = uncertaintyOf(values, phaseKeyOf(massKey))
    return { mass: um / m, angle: ua === undefined ? 0 : ua * Math.PI / 180, degrees: ua }
}

// The larger of the two shares; undefined if unknown.
function share(values, massKey) {
    var s = shares(values, massKey)
    return s === undefined ? undefined : Math.max(s.mass, s.angle)
}

// The warning of the page's corrections whose uncertainty exceeds 20 %, "" when none does.
// `caption` names a correction key with its unit, as the window does.
function warning(values, keys, caption) {
    var bad = []
    var corrections = correctionKeys(keys)
    for (var i = 0; i < corrections.length; ++i) {
        var s = shares(values, corrections[i])
        if (s !== undefined && Math.max(s.mass, s.angle) > warningShare)
            // Each share beside what it is of: the mass's spread and the angle's.
            bad.push(caption(corrections[i]) + ": " + Format.mass(values[corrections[i]])
                     + suffix(values, corrections[i])
                     + (s.degrees === undefined ? qsTr(" (масса ± %1 %)").arg(Math.round(s.mass * 100))
                        : qsTr(" (масса ± %1 %, угол ± %2°)").arg(Math.round(s.mass * 100)).arg(Format.fixed(s.degrees, 1))))
        // Unknown because too large to estimate (the readings vary more than they differ).
        else if (s === undefined && values && values[corrections[i] + "_u_large"] === true)
            bad.push(caption(corrections[i]) + ": " + Format.mass(values[corrections[i]])
                     + " (" + qsTr("погрешность слишком велика, чтобы её оценить") + ")")
    }
    if (bad.length === 0)
        return ""
    return qsTr("Погрешность коррекции больше 20 %:") + "\n" + bad.join("\n") + "\n"
            + qsTr("Такой груз может не снизить вибрацию. Обычно причина — слишком лёгкий пробный груз "
                   + "или неустойчивая работа машины. Повторите пробный пуск с более тяжёлым пробным "
                   + "грузом или поставьте его под другим углом, выдержите постоянную скорость вращения, "
                   + "увеличьте число усреднений.")
}

// The predicted residual vibration after fitting the page's corrections: one entry a point,
// { prefix, low, high, lowPercent, highPercent } with the percents of today's (initial)
// vibration at that point; none when the range is unknown.
function residualRanges(values, keys) {
    var ranges = []
    var corrections = correctionKeys(keys)
    var steps = {}
    for (var i = 0; i < corrections.length; ++i)
        steps[/^step\d+/.exec(corrections[i])[0]] = true
    for (var step in steps) {
        var points = [["_residual", "step1_vibration_a0"], ["_residual_a", "step1_vibration_a0"],
                      ["_residual_b", "step1_vibration_b0"]]
        for (var p = 0; p < points.length; ++p) {
            var prefix = step + points[p][0]
            var low = values[prefix + "_low"], high = values[prefix + "_high"]
            if (!Format.isNumber(low) || !Format.isNumber(high))
                continue
            var today = values[points[p][1]]
            var known = Format.isNumber(today) && today > 0
            ranges.push({ prefix: prefix, low: low, high: high,
                          lowPercent: known ? low / today * 100 : undefined,
                          highPercent: known ? high / today * 100 : undefined })
        }
    }
    return ranges
}

function _percent(value) {
    return value >= 10 ? String(Math.round(value)) : Format.significant(value, 2)
}

// "Ожидаемый остаток после коррекции: 0.31–0.92 мм/с, 3.1–9.2 % сегодняшней вибрации"; `unit`
// is the shown vibration unit, `point` the measuring point's name or "".
function residualText(range, unit, point) {
    var text = qsTr("Ожидаемый остаток после коррекции%1: %2–%3 %4")
            .arg(point ? qsTr(", точка %1").arg(point) : "")
            .arg(Format.vibration(range.low)).arg(Format.vibration(range.high)).arg(unit)
    if (range.lowPercent !== undefined)
        text += qsTr(", %1–%2 % сегодняшней вибрации").arg(_percent(range.lowPercent))
                .arg(_percent(range.highPercent))
    return text
}
