.pragma library
.import Velkord 1.0 as Velkord

// How numbers are shown: readings and results rounded to what the measurement can tell
// (vibration to 3 significant digits, angles to 0.1°, masses to 0.01 g or as fine in the mass
// unit shown), typed start data as typed. The research keeps every value at full precision;
// only the text is rounded. Every shown number has the decimal separator of the interface
// language (a comma in Russian, a point in English); typed input takes either.

function isNumber(value) {
    return typeof value === "number" && isFinite(value)
}

// The decimal separator of the interface language.
function separator() {
    return qsTr(",", "decimal separator of sizes and forces")
}

// A decimal text (with a point) as the interface language writes it.
function decimal(text) {
    return String(text).replace(".", separator())
}

// The display units the masses are shown in (Balancer.units, or anything with a `mass` unit
// code): set once by the window, by the report's plots for theirs; grams until then.
var _units = null

function useUnits(units) {
    _units = units || null
    return true
}

// Decimals of a mass in the unit shown: 0.01 g, and as many more as the unit holds powers of
// ten of a gram (0.001 oz = 0.028 g, 0.00001 kg), so no unit shows a weight more coarsely.
var _massDecimals = { "g": 2, "oz": 3, "kg": 5, "lb": 5 }

function massDecimals() {
    var unit = _units ? String(_units.mass) : "g"
    return _massDecimals[unit] !== undefined ? _massDecimals[unit] : 2
}

// Plain decimal text without an exponent and without a negative zero, with the language's
// separator.
function _plain(text) {
    return decimal(/^-0(\.0*)?$/.test(text) ? text.slice(1) : text)
}

// `digits` significant digits; values of that many integer digits or more are whole numbers.
function significant(value, digits) {
    if (!isNumber(value))
        return "—"
    if (value === 0)
        return "0"
    if (Math.abs(value) >= Math.pow(10, digits))
        return _plain(Math.round(value).toString())
    var magnitude = Math.floor(Math.log10(Math.abs(value)))
    var decimals = Math.max(0, digits - 1 - magnitude)
    // Rounding may carry into the next decade (9.996 -> 10.0): take the decimals of the result.
    var rounded = Number(value.toFixed(decimals))
    if (rounded !== 0 && Math.floor(Math.log10(Math.abs(rounded))) > magnitude)
        decimals = Math.max(0, decimals - 1)
    return _plain(value.toFixed(Math.min(decimals, 20)))
}

function fixed(value, decimals) {
    return isNumber(value) ? _plain(value.toFixed(decimals)) : "—"
}

// An angle in degrees, to 0.1°, folded into [0, 360) (359.96 reads 0.0, not 360.0).
function angle(value) {
    if (!isNumber(value))
        return "—"
    var tenths = Math.round(value * 10) % 3600
    if (tenths < 0)
        tenths += 3600
    return decimal((tenths / 10).toFixed(1))
}

function vibration(value) {
    return significant(value, 3)
}

function mass(value) {
    return fixed(value, massDecimals())
}

// A typed value converted to other units: to 6 significant digits (a radius of 100 mm is
// 3.93701 in), not the 16 of the conversion. Anything that is no number as it is.
function typed(value) {
    return isNumber(value) ? Number(value.toPrecision(6)) : value
}

// Typed numbers as the engine writes them (5, 0.25), with the language's separator; anything
// else as text.
function plain(value) {
    if (typeof value === "number")
        return isFinite(value) ? decimal(String(value)) : "—"
    return value === undefined || value === null ? "" : String(value)
}

// How a value of the key is rounded, as the value catalogue says: "angle", "mass", "vibration",
// "coefficient", "unbalance", "frequency", "percent" or "plain" (start data as typed, and
// anything else as stored).
function kindOf(key) {
    return Velkord.ValueCatalogue.shownAs(String(key))
}

// The shown text of a value of that key: rounded by its kind; booleans as "да" / "нет".
function valueText(key, value) {
    if (typeof value === "boolean")
        return value ? qsTr("да") : qsTr("нет")
    if (typeof value !== "number")
        return plain(value)
    switch (kindOf(key)) {
    case "angle":
        return angle(value)
    case "mass":
        return mass(value)
    case "vibration":
    case "coefficient":
        return vibration(value)
    case "unbalance":
        return significant(value, 4)
    case "frequency":
        return fixed(value, 2)
    case "percent":
        return fixed(value, 1)
    default:
        return plain(value)
    }
}

// The text a numeric field shows for a stored value: rounded like every reading, without
// trailing zeros, so a measured 2.5137826... reads 2.51 and a typed 4.5 stays 4.5; typed start
// data and anything that is no number stay as stored.
function fieldText(key, value) {
    if (value === undefined || value === null)
        return ""
    if (typeof value !== "number" || !isFinite(value))
        return String(value)
    var text = valueText(key, value)
    return /[.,]/.test(text) ? text.replace(/0+$/, "").replace(/[.,]$/, "") : text
}
