import QtQuick
import Velkord
import QtQuick.Layouts
import "Labels.js" as Labels
import "Format.js" as Format
import "TypedNumber.js" as TypedNumber
import "Toolkit.js" as Toolkit
import "Uncertainty.js" as Uncertainty

// Captioned input of one research value. Whatever the operator types that reads as a number
// (decimal point or comma; angles of any sign, kept within [0, 360)) goes straight into the
// research; any other text stays in the field, marked with the reason, and stores nothing.
ColumnLayout {
    id: field

    required property var session
    required property string fieldKey
    // The window's units: the field shows and accepts them, the research keeps its own.
    readonly property var units: Units
    // The values the field shows and converts with, read key by key so that a change elsewhere
    // in a large research costs it little: its own, the speed (vibration units) and the machine
    // class (the zone in the caption).
    readonly property var usedKeys: [fieldKey, fieldKey + "_u", "start_speed", "start_machine_group", "start_foundation"]
    readonly property var usedValues: session && session.revision >= 0 ? pickValues() : ({})
    readonly property string caption: Toolkit.fieldCaption(units, Tools, Labels.label(fieldKey, session ? session.mode === WorkflowTable.SinglePlane : false, session ? session.mode : undefined),
                                                           fieldKey, usedValues, units.revision)
    readonly property alias input: input
    readonly property bool angle: TypedNumber.isAngleKey(fieldKey)
    readonly property bool signedValue: TypedNumber.isSignedKey(fieldKey)
    // The typed text read as a number: { state, value, reason } (TypedNumber.parse).
    readonly property var reading: TypedNumber.parse(input.text, angle, signedValue)
    // Only text the operator typed can be at fault; a stored value is shown in whatever form.
    readonly property bool invalid: _edited && reading.state === "invalid"
    readonly property string reason: reading.reason

    function pickValues() {
        const picked = {}
        if (!field.session)
            return picked
        for (const key of field.usedKeys) {
            const v = field.session.value(key)
            if (v !== undefined)
                picked[key] = v
        }
        return picked
    }

    // Text of a stored value, rounded like every shown reading; empty when missing.
    function valueText(values, key) {
        if (!values || values[key] === undefined || values[key] === null)
            return ""
        // In the window's units, rounded as the kind of value deserves.
        const shown = units.toDisplay(key, values[key], values)
        // Typed data converted to other units (Format.typed); as typed in its own units.
        if (shown !== values[key] && Format.kindOf(key) === "plain")
            return Format.fieldText(key, Format.typed(shown))
        return Format.fieldText(key, shown)
    }

    // The value the research held when this edit began: while the text is no number (empty,
    // unfinished or faulty) the research holds that value, so a text put right or abandoned
    // never leaves a half-typed number behind.
    property var _valueBeforeEdit: undefined
    // True from the operator's first edit until the field shows the stored value again.
    property bool _edited: false
    // A reading of a measured run is stored when its edit ends, not on every key: typing it
    // replaces the run's measured speed, spectrum and recording, which a key typed and taken
    // back must not cost.
    property bool _storeAtEnd: false

    // Enter in the last field of its group (no further field before the next button): the
    // group's owner decides what comes next.
    signal lastFieldAccepted()

    // The input of the next field of the same group in the keyboard's order, skipping the
    // buttons between; null when there is none.
    function nextFieldInput() {
        const group = field.parent
        let item = input
        for (let i = 0; i < 400; ++i) {
            item = item.nextItemInFocusChain(true)
            if (!item || item === input)
                return null
            let inGroup = false
            for (let p = item.parent; p; p = p.parent) {
                if (p === group) {
                    inGroup = true
                    break
                }
            }
            if (!inGroup)
                return null
            const owner = item.parent
            if (owner && owner !== field && owner.fieldKey !== undefined && owner.input === item
                    && item.enabled && item.visible)
                return item
        }
        return null
    }

    function store() {
        if (!field.session)
            return
        // Read afresh: the input reports an edit before its text binding has followed.
        const reading = TypedNumber.parse(input.text, field.angle, field.signedValue)
        // A number typed in the units shown; none when the unit needs a speed not yet given.
        const stored = reading.state === "ok"
                ? units.fromDisplay(field.fieldKey, reading.value, field.pickValues()) : undefined
        if (stored !== undefined)
            field.session.setValue(field.fieldKey, stored)
        else if (typeof field._valueBeforeEdit === "number"
                 && field.session.value(field.fieldKey) !== field._valueBeforeEdit)
            field.session.setValue(field.fieldKey, field._valueBeforeEdit)
    }

    function showStored() {
        input.text = valueText(field.session ? field.pickValues() : null, field.fieldKey)
        _edited = false
    }

    // The end of an edit: a number is stored and shown as stored (an angle within [0, 360));
    // an empty or unfinished text gives the stored value back; a faulty one stays to be put right.
    function finish() {
        if (!_edited)
            return
        store()
        if (TypedNumber.parse(input.text, field.angle, field.signedValue).state !== "invalid")
            showStored()
    }

    function refresh() {
        if (!input.activeFocus)
            showStored()
    }

    spacing: 7

    Text {
        Layout.fillWidth: true
        text: field.caption
        font.pixelSize: Theme.fontBody
        color: Theme.mutedText
        wrapMode: Text.WordWrap
    }

    DesignTextField {
        id: input
        Layout.fillWidth: true
        objectName: field.fieldKey
        // A displacement or acceleration unit needs the rotation frequency to convert.
        placeholderText: field.session && field.units.revision >= 0
                         && field.units.fromDisplay(field.fieldKey, 1, field.usedValues) === undefined
                         ? qsTr("Сначала задайте скорость вращения") : qsTr("Введите значение")
        enabled: field.session !== null && field.session !== undefined && !field.session.busy
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        invalid: field.invalid

        onActiveFocusChanged: {
            if (activeFocus && field.session) {
                field._valueBeforeEdit = field.session.value(field.fieldKey)
                field._storeAtEnd = field.session.measuredReading(field.fieldKey)
            }
        }
        onTextEdited: {
            field._edited = true
            if (!field._storeAtEnd)
                field.store()
        }
        onEditingFinished: field.finish()
        // Enter (or Return) in a field ends the edit and goes on to the next field; never onto
        // a button, which Enter would press.
        onAccepted: {
            field.finish()
            const next = field.nextFieldInput()
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason)
            else
                field.lastFieldAccepted()
        }
        // Escape gives back the stored value of a reading not yet stored.
        Keys.onEscapePressed: event => {
            if (field._storeAtEnd && field._edited) {
                field.showStored()
                event.accepted = true
            } else {
                event.accepted = false
            }
        }
    }

    // The reading's standard uncertainty in the window's units; none while it is unknown.
    Text {
        objectName: "uncertainty"
        readonly property var stored: field.session && field.units.revision >= 0
                                      ? Uncertainty.uncertaintyOf(field.usedValues, field.fieldKey) : undefined
        readonly property var shown: stored === undefined ? undefined
                                     : field.units.toDisplay(field.fieldKey + "_u", stored, field.usedValues)
        Layout.fillWidth: true
        visible: text.length > 0 && !field.invalid
        text: shown === undefined ? ""
              : "± " + Uncertainty.text(field.fieldKey, shown)
                + (field.angle ? "°" : " " + field.units.unitOf(field.fieldKey))
        font.pixelSize: Theme.fontNote
        color: Theme.mutedText
    }

    Text {
        objectName: "reason"
        Layout.fillWidth: true
        visible: field.invalid
        text: field.reason
        font.pixelSize: Theme.fontNote
        color: Theme.errorText
        wrapMode: Text.WordWrap
    }

    Connections {
        target: field.session
        ignoreUnknownSignals: true
        function onValueKeysChanged(keys) {
            if (field.usedKeys.some(key => keys.indexOf(key) >= 0))
                field.refresh()
        }
    }

    Connections {
        target: field.units
        function onChanged() { field.refresh() }
    }

    onSessionChanged: refresh()
    onFieldKeyChanged: refresh()
    Component.onCompleted: refresh()
}
