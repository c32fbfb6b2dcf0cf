.pragma library
.import Velkord 1.0 as Velkord

// Captions of research value keys: the fixed caption the value catalogue holds for the start
// data, the typed masses and the results, a few captions that depend on the method, and captions
// generated from the words of every other key. The tables hold the untranslated texts; label()
// translates them when called, so a binding that shows a caption follows the interface language.

// Captions of keys that mean something else in the two-plane method.
var modeNames = {
    2: {
        "step2_input_mass": QT_TR_NOOP("Масса пробного груза в плоскости 1, г"),
        "step2_input_angel": QT_TR_NOOP("Угол пробного груза в плоскости 1, °"),
        "step4_input_mass": QT_TR_NOOP("Масса пробного груза в плоскости 2, г"),
        "step4_input_phase": QT_TR_NOOP("Угол пробного груза в плоскости 2, °")
    }
}

// Applied in this order. In the two-plane results "vibration_1" and "vibration_2" hold the
// correcting masses of the planes, so they are named as masses before the plain "vibration"
// could call them vibrations. "disblnc" comes before "blnc", which it contains.
var words = [
    ["disblnc_vibration_1", QT_TR_NOOP("Дисбаланс в плоскости 1 (масса на радиусе установки), г")],
    ["disblnc_vibration_2", QT_TR_NOOP("Дисбаланс в плоскости 2 (масса на радиусе установки), г")],
    ["disblnc_phase_1", QT_TR_NOOP("Угол дисбаланса в плоскости 1, °")],
    ["disblnc_phase_2", QT_TR_NOOP("Угол дисбаланса в плоскости 2, °")],
    ["blnc_vibration_1", QT_TR_NOOP("Корректирующий груз в плоскости 1, г")],
    ["blnc_vibration_2", QT_TR_NOOP("Корректирующий груз в плоскости 2, г")],
    ["blnc_phase_1", QT_TR_NOOP("Угол корректирующего груза в плоскости 1, °")],
    ["blnc_phase_2", QT_TR_NOOP("Угол корректирующего груза в плоскости 2, °")],
    ["vibration_1", QT_TR_NOOP("масса 1, г")],
    ["vibration_2", QT_TR_NOOP("масса 2, г")],
    ["vibration", QT_TR_NOOP("Вибрация")],
    ["phase", QT_TR_NOOP("Фаза, °")],
    ["rms", QT_TR_NOOP("СКЗ")],
    ["disblnc", QT_TR_NOOP("Дисбаланс")],
    ["blnc", QT_TR_NOOP("Коррекция")],
    ["residual", QT_TR_NOOP("остаточный")],
    ["mass", QT_TR_NOOP("масса, г")],
    ["angel", QT_TR_NOOP("угол, °")],
    ["input", QT_TR_NOOP("установлено")],
    ["calc", QT_TR_NOOP("расчёт")],
    ["dci", QT_TR_NOOP("коэффициент влияния")],
    ["result", QT_TR_NOOP("контроль")],
    ["summ", QT_TR_NOOP("сумма")],
    ["instab_freq", QT_TR_NOOP("нестабильность частоты")],
    ["freq", QT_TR_NOOP("частота вращения, Гц")],
    ["test_balance", QT_TR_NOOP("требуется балансировка")]
]

// The stage of the four-run method that a key's step number belongs to: its three trial runs
// (steps 3 to 5) are one stage, so the results and the control run come later than their
// step numbers say. In the phase methods step numbers are stages.
var _fourRunStages = { 1: 1, 2: 2, 3: 3, 4: 3, 5: 3, 6: 4, 7: 5 }

function stageOfStep(mode, step) {
    if (mode === 0 && _fourRunStages[step] !== undefined)
        return _fourRunStages[step]
    return step
}

var _multiNames = {
    "start_planes": QT_TR_NOOP("Число плоскостей коррекции N"),
    "start_points": QT_TR_NOOP("Число точек измерения M"),
    "start_speeds": QT_TR_NOOP("Число скоростей S")
}

// Captions of the multi-plane method's keys: point letter, plane number and speed suffix.
function multiPlaneLabel(key) {
    if (Object.prototype.hasOwnProperty.call(_multiNames, key))
        return qsTr(_multiNames[key])
    var m = /^start_speed_(\d)$/.exec(key)
    if (m)
        return qsTr("Скорость %1, об/мин").arg(m[1])
    m = /^step(\d+)_(vibration|phase)_([a-h])(\d|_result)(?:_s(\d))?$/.exec(key)
    if (m) {
        var point = m[3].toUpperCase()
        var run = m[4] === "0" ? qsTr("нулевой пуск") : m[4] === "_result" ? qsTr("контрольный пуск")
                                                      : qsTr("пробный груз в плоскости %1").arg(m[4])
        var speed = m[5] ? qsTr(", скорость %1").arg(m[5]) : ""
        return (m[2] === "vibration" ? qsTr("Вибрация в точке %1 (%2%3)") : qsTr("Фаза в точке %1 (%2%3), °"))
                .arg(point).arg(run).arg(speed)
    }
    m = /^step(\d+)_input_(mass|angel)$/.exec(key)
    if (m && parseInt(m[1], 10) % 2 === 0 && parseInt(m[1], 10) >= 2) {
        var plane = parseInt(m[1], 10) / 2
        return (m[2] === "mass" ? qsTr("Масса пробного груза в плоскости %1, г") : qsTr("Угол пробного груза в плоскости %1, °")).arg(plane)
    }
    m = /^step\d+_blnc_(vibration|phase)_(\d)$/.exec(key)
    if (m)
        return (m[1] === "vibration" ? qsTr("Корректирующий груз в плоскости %1, г") : qsTr("Угол корректирующего груза в плоскости %1, °")).arg(m[2])
    m = /^step\d+_residual_(?:phase_)?([a-h])(?:_s(\d))?$/.exec(key)
    if (m) {
        var sp = m[2] ? qsTr(", скорость %1").arg(m[2]) : ""
        return (key.indexOf("_phase_") >= 0 ? qsTr("Фаза ожидаемой остаточной вибрации в точке %1%2, °") : qsTr("Ожидаемая остаточная вибрация в точке %1%2"))
                .arg(m[1].toUpperCase()).arg(sp)
    }
    if (/_input_regularization$/.test(key))
        return qsTr("Регуляризация α (0 — без неё)")
    m = /_input_(holes|hole_angle|stock_mass|stock_sizes)_(\d)$/.exec(key)
    if (m) {
        var texts = { holes: qsTr("Плоскость %1: число отверстий (лопаток)"),
                      hole_angle: qsTr("Плоскость %1: угол первого отверстия, °"),
                      stock_mass: qsTr("Плоскость %1: наименьший груз набора, г"),
                      stock_sizes: qsTr("Плоскость %1: размеров грузов в наборе (1–8)") }
        return texts[m[1]].arg(m[2])
    }
    if (/_condition$/.test(key))
        return qsTr("Число обусловленности матрицы")
    return ""
}

// The readings of the runs (А0, B1…) and the influence coefficients of two planes, named in
// full: "Фаза А0, °", "Коэффициент влияния плоскости 1 на точку А".
var _reading = /^(vibration|phase|rms)_([ab])(\d)$/
var _coefficient = /^dci_(phase_)?([ab])(\d)$/

function _point(letter) {
    return letter === "a" ? qsTr("А", "measuring point A") : "B"
}

function _readable(rest) {
    var m = _reading.exec(rest)
    if (m) {
        var name = _point(m[2]) + m[3]
        if (m[1] === "vibration")
            return qsTr("Вибрация %1").arg(name)
        if (m[1] === "phase")
            return qsTr("Фаза %1, °").arg(name)
        return qsTr("СКЗ %1").arg(name)
    }
    m = _coefficient.exec(rest)
    if (m) {
        return m[1] ? qsTr("Фаза коэффициента влияния плоскости %1 на точку %2, °").arg(m[3]).arg(_point(m[2]))
                    : qsTr("Коэффициент влияния плоскости %1 на точку %2").arg(m[3]).arg(_point(m[2]))
    }
    return ""
}

// Caption of a value key; compact leaves out the "Шаг N: " prefix of step keys. mode, when
// given, picks the captions of that method and numbers the prefix by its stages.
function label(key, compact, mode) {
    key = String(key)
    if (mode === 3) {
        var multi = multiPlaneLabel(key)
        if (multi)
            return multi
    }
    var own = modeNames[mode]
    if (own && Object.prototype.hasOwnProperty.call(own, key))
        return qsTr(own[key])
    var fixed = Velkord.ValueCatalogue.caption(key)
    if (fixed)
        return qsTr(fixed)
    var step = /^step(\d+)_(.*)$/.exec(key)
    var readable = step ? _readable(step[2]) : ""
    if (readable)
        return (compact ? "" : qsTr("Шаг %1: ").arg(stageOfStep(mode, parseInt(step[1], 10)))) + readable
    var text = key.replace(/^step(\d+)_/, function (match, digits) {
        return compact ? "" : qsTr("Шаг %1: ").arg(stageOfStep(mode, parseInt(digits, 10)))
    })
    for (var i = 0; i < words.length; ++i)
        text = text.split(words[i][0]).join(qsTr(words[i][1]))
    return text.split("_").join(" ")
}
