.pragma library
.import Velkord 1.0 as Velkord
.import "PlotGeometry.js" as Geometry
.import "Format.js" as Format

// The rules of the correction toolkit, the units shown and the verdicts that can be computed
// without drawing: which corrections a page has, which trial runs to check, the zone of a
// reading, the text of numbers and the geometry of the rotor drawing. The calculations
// themselves are Balancer.tools; these functions take it (and Balancer.units) as arguments.

// A number as shown: the script engine's own form, at most ten significant digits once a
// conversion has made it long; "—" for anything else.
function numberText(value) {
    if (typeof value !== "number" || !isFinite(value))
        return value === undefined || value === null ? "" : String(value)
    var text = String(value)
    return Format.decimal(text.length <= 12 ? text : String(Number(value.toPrecision(10))))
}

// A result number with a fixed number of decimals.
function fixed(value, decimals) {
    return Format.fixed(value, decimals)
}

// Vibration readings of the runs (1x amplitudes and broadband RMS at each point), which get an
// evaluation zone.
function isReadingKey(key) {
    return Velkord.ValueCatalogue.isVibrationReading(String(key))
}

function machineGroup(values) {
    return values && values["start_machine_group"] === 1 ? 1 : 2
}

function foundation(values) {
    return values && values["start_foundation"] === 1 ? "flexible" : "rigid"
}

// The ISO 20816-3 zone letter of a stored reading, or "".
function zoneOf(tools, values, key) {
    var v = values ? values[key] : undefined
    if (!isReadingKey(key) || typeof v !== "number" || !isFinite(v) || v < 0)
        return ""
    return tools.zone(v, machineGroup(values), foundation(values))
}

function zoneSuffix(tools, values, key) {
    var zone = zoneOf(tools, values, key)
    return zone ? qsTr("  ·  зона %1").arg(zone) : ""
}

// A field's caption: its unit as shown, and the zone of the reading it holds.
function fieldCaption(units, tools, label, key, values) {
    return units.caption(label, key) + zoneSuffix(tools, values, key)
}

// A page with its trial-weight angle as shown (the sub-page buttons of the four-run method).
function shownPage(page, units) {
    if (!page || page.trialAngle === undefined)
        return page
    var copy = Object.assign({}, page)
    copy.trialAngle = units.shownAngle(page.trialAngle)
    return copy
}

// Corrections of each method: {title, mass, angle} keys; the first set is the correction for
// the initial run, the second the further correction after the control run.
var _corrections = [
    [[{ title: QT_TR_NOOP("Коррекция"), mass: "step6_blnc_mass", angle: "step6_blnc_angel" }]],
    [[{ title: QT_TR_NOOP("Коррекция"), mass: "step4_blnc_mass", angle: "step4_blnc_phase" }],
     [{ title: QT_TR_NOOP("Доп. коррекция после контроля"), mass: "step5_blnc_mass", angle: "step5_blnc_phase" }]],
    [[{ title: QT_TR_NOOP("Плоскость 1"), mass: "step6_blnc_vibration_1", angle: "step6_blnc_phase_1" },
      { title: QT_TR_NOOP("Плоскость 2"), mass: "step6_blnc_vibration_2", angle: "step6_blnc_phase_2" }],
     [{ title: QT_TR_NOOP("Доп. коррекция, плоскость 1"), mass: "step7_blnc_vibration_1", angle: "step7_blnc_phase_1" },
      { title: QT_TR_NOOP("Доп. коррекция, плоскость 2"), mass: "step7_blnc_vibration_2", angle: "step7_blnc_phase_2" }]]
]

function _hasNumber(values, key) {
    return typeof values[key] === "number" && isFinite(values[key])
}

// The correction sets a page shows (a page listing a correction, and the report pages), those
// the research holds: a list of lists, one per set, planes in order.
function correctionSets(mode, page, values) {
    var sets = _corrections[mode] || []
    var keys = (page && page.keys) || []
    var result = []
    for (var i = 0; i < sets.length; ++i) {
        var onPage = !!(page && page.report) || (i === 0 && keys.indexOf(sets[i][0].mass) >= 0)
        if (!onPage)
            continue
        var present = sets[i].filter(function (c) { return _hasNumber(values, c.mass) && _hasNumber(values, c.angle) })
        if (present.length === sets[i].length)
            result.push(sets[i].map(function (c) {
                return { title: qsTr(c.title), mass: c.mass, angle: c.angle }
            }))
    }
    return result
}

function flatten(lists) {
    return [].concat.apply([], lists)
}

// The tools of the panel and the research values each takes; the static and couple parts are
// for two planes only.
function toolsOf(mode) {
    var tools = [
        { name: "split", title: qsTr("Разложить по местам"), fields: ["tools_positions", "tools_first_angle"] },
        { name: "angles", title: qsTr("Два угла"), fields: ["tools_angle_1", "tools_angle_2"] },
        { name: "radius", title: qsTr("Другой радиус"), fields: ["tools_radius"] },
        { name: "round", title: qsTr("Округлить"), fields: ["tools_weight_step"] }
    ]
    if (mode === Velkord.WorkflowTable.DualPlanePhase)
        tools.push({ name: "staticCouple", title: qsTr("Статика и пара"), fields: [] })
    tools.push({ name: "stock", title: qsTr("Из имеющихся грузов"), fields: ["tools_positions", "tools_first_angle", "tools_hole_max_mass"],
                 required: ["tools_positions", "tools_first_angle"] })
    return tools
}

// Trial runs to check on a page: pairs of (initial, trial) amplitude and phase keys. In the
// four-run method only amplitudes, and only the runs up to the page's.
function _isTrialRun(mode, step) {
    return Velkord.WorkflowTable.pages(mode).some(function (p) {
        return p.operation === step && p.run === Velkord.WorkflowTable.TrialRun
    })
}

function trialChecks(mode, step) {
    if (!_isTrialRun(mode, step))
        return []
    if (mode === Velkord.WorkflowTable.SinglePlane) {
        var runs = ["step3_vibration_a1", "step4_vibration_a2", "step5_vibration_a3"]
        return runs.slice(0, step - 2).map(function (key) {
            return { a0: "step1_vibration_a0", a1: key }
        })
    }
    if (mode === Velkord.WorkflowTable.SinglePlanePhase)
        return [{ a0: "step1_vibration_a0", p0: "step1_phase_a0", a1: "step3_vibration_a1", p1: "step3_phase_a1" }]
    if (mode === Velkord.WorkflowTable.DualPlanePhase) {
        var run = step === 3 ? "step3_" : "step5_"
        var n = step === 3 ? "1" : "2"
        return [
            { a0: "step1_vibration_a0", p0: "step1_phase_a0", a1: run + "vibration_a" + n, p1: run + "phase_a" + n },
            { a0: "step1_vibration_b0", p0: "step1_phase_b0", a1: run + "vibration_b" + n, p1: run + "phase_b" + n }
        ]
    }
    return []
}

// True when the page's trial run has been read and none of its checks moved the vibration
// enough: the trial weight was too small.
function trialTooSmall(tools, mode, step, values) {
    var checks = trialChecks(mode, step)
    if (checks.length === 0)
        return false
    var last = checks[checks.length - 1]
    if (mode === Velkord.WorkflowTable.SinglePlane ? !_hasNumber(values, last.a1) : !checks.every(function (c) { return _hasNumber(values, c.a1) }))
        return false
    for (var i = 0; i < checks.length; ++i) {
        var c = checks[i]
        if (!_hasNumber(values, c.a0) || !_hasNumber(values, c.a1))
            continue
        var p0 = c.p0 ? values[c.p0] : 0
        var p1 = c.p1 ? values[c.p1] : 0
        if (tools.trialRunSufficient(values[c.a0], typeof p0 === "number" ? p0 : 0,
                                     values[c.a1], typeof p1 === "number" ? p1 : 0) !== false)
            return false
    }
    return true
}

// Geometry of the rotor drawing: the rotor circle, the places, the correction's direction, the
// weights on their places and the rotation mark. The angles are as shown in the convention
// (`withRotation`: counted with the rotation); each is drawn where it lies on the rotor, as in
// the polar plots (0° up, the rotor turning counterclockwise). `places` are the split's
// entries {position, angle, mass}; each weight's label ("3,77 г", the mass in `massUnit`) is set
// inside the rim where it covers neither another label, the correction's arrow, the rotation
// mark, the hub nor a weight (its box in `labelBox`). `measure` gives a text's width in
// labelFont (the drawing's text metrics); without it the width is estimated.
var labelFont = "bold 16px sans-serif"
var labelHeight = 20

function _labelWidth(text) {
    var w = 0
    for (var i = 0; i < text.length; ++i)
        w += /[\s.,]/.test(text.charAt(i)) ? 5 : 11
    return w
}

function rotorGeometry(width, height, positions, firstAngle, places, correctionAngle, withRotation, massUnit, measure) {
    var cx = width / 2
    var cy = height / 2
    var radius = Math.max(10, Math.min(width, height) / 2 - 46)
    function point(d, angle) {
        var a = (withRotation ? -angle : angle) * Math.PI / 180
        return { x: cx + d * Math.sin(a), y: cy - d * Math.cos(a) }
    }
    var holes = []
    var count = Math.max(0, Math.min(360, Math.floor(positions)))
    var used = {}
    for (var p = 0; p < (places || []).length; ++p)
        used[places[p].position] = places[p]
    for (var k = 1; k <= count; ++k) {
        var angle = firstAngle + (k - 1) * 360 / count
        var at = point(radius, angle)
        var label = point(radius + 22, angle)
        holes.push({ position: k, x: at.x, y: at.y, labelX: label.x, labelY: label.y + 5,
                     used: used[k] !== undefined, labelled: count <= 24 || k === 1 || used[k] !== undefined })
    }
    // The correction's arrow reaches half the radius, the rotation mark turns on the opposite
    // side: the outer ring stays for the weights' labels.
    var tip = point(radius * 0.5, correctionAngle)
    var shownCorrection = withRotation ? -correctionAngle : correctionAngle
    var rotation = Geometry.rotationMark(cx, cy, radius * 0.4, shownCorrection + 180 + 30, 60)

    function box(x, y, w, h) {
        return { x0: x - w / 2, y0: y - h / 2, x1: x + w / 2, y1: y + h / 2 }
    }
    function overlaps(a, b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1
    }
    function covers(b, q) {
        return q.x >= b.x0 - 3 && q.x <= b.x1 + 3 && q.y >= b.y0 - 3 && q.y <= b.y1 + 3
    }
    var obstacles = [box(cx, cy, 20, 20), box(tip.x, tip.y, 14, 14)]
    var lines = [rotation.points.concat(rotation.head)]
    var arrowLine = []
    for (var s = 0; s <= 24; ++s)
        arrowLine.push({ x: cx + (tip.x - cx) * s / 24, y: cy + (tip.y - cy) * s / 24 })
    lines.push(arrowLine)
    var dots = (places || []).map(function (pl) { return point(radius, pl.angle) })
    for (var d = 0; d < dots.length; ++d)
        obstacles.push(box(dots[d].x, dots[d].y, 26, 26))
    function free(b) {
        for (var i = 0; i < obstacles.length; ++i) {
            if (overlaps(b, obstacles[i]))
                return false
        }
        for (var j = 0; j < lines.length; ++j) {
            for (var n = 0; n < lines[j].length; ++n) {
                if (covers(b, lines[j][n]))
                    return false
            }
        }
        // Inside the rim, clear of its line.
        var corners = [[b.x0, b.y0], [b.x1, b.y0], [b.x0, b.y1], [b.x1, b.y1]]
        for (var c = 0; c < 4; ++c) {
            if (Math.hypot(corners[c][0] - cx, corners[c][1] - cy) > radius - 8)
                return false
        }
        return true
    }
    var weights = (places || []).map(function (pl, i) {
        var text = Format.mass(pl.mass) + (massUnit ? " " + massUnit : "")
        var w = (measure ? measure(text) : _labelWidth(text)) + 4
        var chosen = null
        var first = null
        // Along the weight's radius first, then a little to either side, nearer or farther in.
        var radii = [0.7, 0.6, 0.8, 0.5, 0.9]
        var turns = [0, -8, 8, -16, 16, -24, 24, -32, 32]
        for (var t = 0; t < turns.length && !chosen; ++t) {
            for (var r = 0; r < radii.length && !chosen; ++r) {
                var c = point(radius * radii[r], pl.angle + (withRotation ? -turns[t] : turns[t]))
                var b = box(c.x, c.y, w, labelHeight)
                if (!first)
                    first = { c: c, b: b }
                if (free(b))
                    chosen = { c: c, b: b }
            }
        }
        chosen = chosen || first
        obstacles.push(chosen.b)
        return { x: dots[i].x, y: dots[i].y, labelX: chosen.c.x, labelY: chosen.c.y + 6,
                 label: text, labelBox: chosen.b, mass: pl.mass }
    })
    return { cx: cx, cy: cy, radius: radius, holes: holes, weights: weights, arrow: tip,
             rotation: rotation }
}

// The mounting plan of a correction: what the operator mounts instead of the one calculated
// weight (the split onto places, two angles, the rounded weight), kept in the research as the
// text of {mass, angle, places: [{position, angle, mass}], kind} in stored units under
// `tools_mounting_<mass key>`. It holds while the correction it was made for holds.
function mountingKey(massKey) {
    return "tools_mounting_" + massKey
}

// The weights a control run mounts for each correction before it, by mode: the calculated
// correction and the keys of the weight said to be mounted (none in the four-run method).
var _mounted = [
    [{ mass: "step6_blnc_mass", angle: "step6_blnc_angel" }],
    [{ mass: "step4_blnc_mass", angle: "step4_blnc_phase", inputMass: "step4_input_mass", inputAngle: "step4_input_phase" }],
    [{ mass: "step6_blnc_vibration_1", angle: "step6_blnc_phase_1", inputMass: "step6_input_mass_1", inputAngle: "step6_input_angel_1" },
     { mass: "step6_blnc_vibration_2", angle: "step6_blnc_phase_2", inputMass: "step6_input_mass_2", inputAngle: "step6_input_angel_2" }]
]

// The correction before the control run with that mass key, or null.
function mountedCorrection(mode, massKey) {
    var list = _mounted[mode] || []
    for (var i = 0; i < list.length; ++i) {
        if (list[i].mass === massKey)
            return list[i]
    }
    return null
}

function _near(a, b) {
    return typeof a === "number" && typeof b === "number" && Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(a), Math.abs(b))
}

// The plan kept for the correction (stored values), when it was made for the correction the
// research holds now; null otherwise.
function mountingPlan(values, massKey, angleKey) {
    var text = values ? values[mountingKey(massKey)] : undefined
    if (typeof text !== "string" || text.length === 0)
        return null
    var plan
    try {
        plan = JSON.parse(text)
    } catch (e) {
        return null
    }
    if (!plan || !Array.isArray(plan.places) || plan.places.length === 0)
        return null
    if (!_near(plan.mass, values[massKey]) || !_near(plan.angle, values[angleKey]))
        return null
    return plan
}

// The current plans of the mode's corrections before the control run, in the window's units
// and convention: { <mass key>: [{position, mass, angle}] }.
function shownMountingPlans(mode, values, units) {
    var plans = {}
    var list = _mounted[mode] || []
    for (var i = 0; i < list.length; ++i) {
        var plan = mountingPlan(values, list[i].mass, list[i].angle)
        if (!plan)
            continue
        var angleKey = list[i].angle
        plans[list[i].mass] = plan.places.map(function (p) {
            return { position: p.position,
                     mass: units.toDisplay("step2_input_mass", p.mass, values),
                     angle: units.toDisplay(angleKey, p.angle, values) }
        })
    }
    return plans
}

// Keeps what a tool says to mount (entries {position, mass, angle} in the window's units) as
// the plan of the correction `correction` ({mass, angle} keys), and the weight they make
// together as the weight the control run has on the rotor. False when there is nothing to keep.
function keepMounting(session, units, tools, mode, correction, kind, places) {
    var target = correction ? mountedCorrection(mode, correction.mass) : null
    if (!session || !target || !places || places.length === 0)
        return false
    var values = session.values
    var stored = places.map(function (p) {
        return { position: p.position || 0,
                 mass: units.fromDisplay("step2_input_mass", p.mass, values),
                 angle: units.fromDisplay(target.angle, p.angle, values) }
    })
    for (var i = 0; i < stored.length; ++i) {
        if (typeof stored[i].mass !== "number" || typeof stored[i].angle !== "number")
            return false
    }
    var total = tools.combine(stored)
    var plan = { kind: kind, mass: values[target.mass], angle: values[target.angle], places: stored }
    if (!session.setValue(mountingKey(target.mass), JSON.stringify(plan)))
        return false
    if (target.inputMass && typeof total.mass === "number" && typeof total.angle === "number") {
        session.setValue(target.inputMass, total.mass)
        session.setValue(target.inputAngle, total.angle)
    }
    return true
}

// Removing mass instead of adding it (the job's flag_correction_drilling): the correction is
// drilled out opposite its angle, to the depth the drill's diameter and the material's density
// give (Balancer.tools.drill).
function drilling(values) {
    return !!values && values.flag_correction_drilling === true
}

// What to drill for a correction of `mass` (g) at `angle` (stored convention), in the window's
// units: "4.50 г на отметке 243.0°: сверло Ø 10 мм, глубина 15.2 мм по полному диаметру
// (18.2 мм до вершины)"; a request for the drill's data while they are missing.
function drillingText(values, units, tools, mass, angle) {
    var d = values ? values.start_drill_diameter : undefined
    var rho = values ? values.start_material_density : undefined
    if (!(typeof d === "number" && d > 0 && typeof rho === "number" && rho > 0))
        return qsTr("задайте диаметр сверла и плотность материала в параметрах ротора")
    if (typeof mass !== "number" || typeof angle !== "number" || !isFinite(mass) || mass < 0)
        return "—"
    var hole = tools.drill(mass, angle, d, rho)
    if (hole.depth === undefined)
        return "—"
    var massUnit = units.unitOf("step2_input_mass")
    var lengthUnit = units.unitOf("start_radius_weigth")
    var length = function (x) { return fixed(units.toDisplay("start_radius_weigth", x, values), lengthUnit === "мм" || lengthUnit === "mm" ? 1 : 3) }
    var where = qsTr("%1 %2 на отметке %3°").arg(fixed(units.toDisplay("step2_input_mass", hole.mass, values), 2))
            .arg(massUnit).arg(fixed(units.toDisplay("step4_input_phase", hole.angle, values), 1))
    var diameter = numberText(units.toDisplay("start_drill_diameter", d, values))
    if (hole.depth > 0)
        return qsTr("%1: сверло Ø %2 %3, глубина %4 %3 по полному диаметру (%5 %3 до вершины)")
                .arg(where).arg(diameter).arg(lengthUnit).arg(length(hole.depth)).arg(length(hole.tipDepth))
    return qsTr("%1: сверло Ø %2 %3, глубина %4 %3 (только конус сверла)")
            .arg(where).arg(diameter).arg(lengthUnit).arg(length(hole.tipDepth))
}

// The holes of the mode's corrections before the control run (the mounted weight: typed when
// positive, else calculated), by the correction's mass key: { <mass key>: text }; empty when the
// job adds weights.
function drillingPlans(mode, values, units, tools) {
    var plans = {}
    if (!drilling(values))
        return plans
    var list = _mounted[mode] || []
    for (var i = 0; i < list.length; ++i) {
        var c = list[i]
        var typed = c.inputMass && typeof values[c.inputMass] === "number" && values[c.inputMass] > 0
        var mass = typed ? values[c.inputMass] : values[c.mass]
        var angle = typed ? values[c.inputAngle] : values[c.angle]
        if (typeof mass === "number")
            plans[c.mass] = drillingText(values, units, tools, mass, angle)
    }
    return plans
}

// The weights at hand (the stock tool): kept as the text of their masses in grams, "10; 5; 5; 2.5"
// under `tools_stock`; the operator types them in the mass unit shown, separated by ";" or
// blanks, a decimal comma or point.
function stockMasses(values) {
    var text = values ? values.tools_stock : undefined
    if (typeof text !== "string" || text.trim().length === 0)
        return []
    return text.split(";").map(Number).filter(function (m) { return isFinite(m) && m > 0 })
}

function stockText(values, units) {
    return stockMasses(values).map(function (m) {
        return numberText(Number(units.toDisplay("step2_input_mass", m, values).toPrecision(10)))
    }).join("; ")
}

// The typed list as stored text, or null when a part of it is no positive mass.
function parseStock(text, values, units) {
    var parts = String(text).trim().split(/[;\s]+/).filter(function (p) { return p.length > 0 })
    var stored = []
    for (var i = 0; i < parts.length; ++i) {
        var shown = Number(parts[i].replace(",", "."))
        if (!/^[0-9]*[.,]?[0-9]+$/.test(parts[i]) || !isFinite(shown) || shown <= 0)
            return null
        stored.push(Number(units.fromDisplay("step2_input_mass", shown, values).toPrecision(12)))
    }
    return stored.join("; ")
}
