.pragma library
.import Velkord 1.0 as Velkord

// Reading of numbers as an operator types them: a decimal point or a decimal comma (the
// separator of a Russian keyboard), angles of any sign brought into [0, 360), and for every
// text that is no number a short reason, so that nothing typed is dropped without a sign.

var maxDecimals = 10
// Largest magnitude the research takes (the same bound as the research's value rules): beyond
// it a number is a typing fault.
var maxMagnitude = 1e6

// Angles (directions, as the value catalogue says) are typed of any sign; every other typed
// value is a magnitude that cannot be negative, but for the few the catalogue calls signed (the
// tachometer's trigger level).
function isAngleKey(key) {
    return Velkord.ValueCatalogue.isAngle(String(key))
}

function isSignedKey(key) {
    return Velkord.ValueCatalogue.isSigned(String(key))
}

// An angle in degrees within [0, 360).
function normalizedAngle(degrees) {
    var a = degrees % 360
    if (a < 0)
        a += 360
    return a === 360 || a === 0 ? 0 : a // also turns -0 into 0
}

// Reading of a typed text: { state, value, reason }. state is "empty" (nothing typed),
// "partial" (the start of a number, such as "-" or "," while typing: nothing to store yet, no
// fault either), "ok" (value is the number to store) or "invalid" (reason says why). Only angles
// and signed values may be negative.
function parse(text, angle, signedValue) {
    var negativeAllowed = angle || signedValue
    var t = String(text).replace(/^[\s\u00a0]+|[\s\u00a0]+$/g, "")
    if (t.length === 0)
        return { state: "empty", value: NaN, reason: "" }
    if (/^-?[.,]?$/.test(t)) {
        if (t.charAt(0) === "-" && !negativeAllowed)
            return invalid(qsTr("Значение не может быть отрицательным"))
        return { state: "partial", value: NaN, reason: "" }
    }
    var match = /^(-?)(\d*)(?:[.,](\d*))?$/.exec(t)
    if (!match) {
        if (/[\s\u00a0]/.test(t))
            return invalid(qsTr("Число пишется без пробелов"))
        if ((t.match(/[.,]/g) || []).length > 1)
            return invalid(qsTr("Только один десятичный разделитель"))
        return invalid(qsTr("Допустимы только цифры и десятичная запятая"))
    }
    if (match[1] === "-" && !negativeAllowed)
        return invalid(qsTr("Значение не может быть отрицательным"))
    if (match[2].length === 0 && (match[3] || "").length === 0)
        return { state: "partial", value: NaN, reason: "" }
    if ((match[3] || "").length > maxDecimals)
        return invalid(qsTr("Не более %1 знаков после запятой").arg(maxDecimals))
    var value = Number(t.replace(",", "."))
    if (!isFinite(value) || Math.abs(value) > maxMagnitude)
        return invalid(qsTr("Слишком большое число (больше 1 000 000)"))
    if (angle)
        value = normalizedAngle(value)
    return { state: "ok", value: value + 0, reason: "" }
}

function invalid(reason) {
    return { state: "invalid", value: NaN, reason: reason }
}
