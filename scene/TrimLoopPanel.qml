pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls
import QtQuick.Layouts
import "Format.js" as Format
import "Toolkit.js" as Toolkit

// The trim loop after a control run (methods with phase): what is on the rotor, the further
// correction the control run calls for and the one weight per plane (or per place, when the
// rotor's places are set in the toolkit) that replaces them for another control run. Going on
// keeps the control run in the research and in the report; the last step can be taken back.
Rectangle {
    id: panel

    required property var session
    // Asked to show the control run's page (after going on from another page).
    signal controlPageRequested()

    readonly property int mode: session ? session.mode : 0
    // The research view passes its own, taken over once for all its parts.
    property var values: session ? session.values : ({})
    readonly property var units: Units
    readonly property var state: session && session.revision >= 0 && (mode === WorkflowTable.SinglePlanePhase || mode === WorkflowTable.DualPlanePhase)
                                 ? session.trimState() : ({ available: false, steps: 0 })
    readonly property int steps: state.steps || 0
    readonly property string massUnit: units.revision >= 0 ? units.unitOf("step2_input_mass") : ""
    readonly property var shown: units.revision >= 0 ? units.displayValues(values) : values
    readonly property real positions: Number(shown["tools_positions"]) || 0
    // The calculated weights that the control run's mounted weights stand in for: the
    // mounting plan of a split is kept under their keys.
    readonly property var corrections: mode === WorkflowTable.DualPlanePhase
                                       ? [{ mass: "step6_blnc_vibration_1", angle: "step6_blnc_phase_1" },
                                          { mass: "step6_blnc_vibration_2", angle: "step6_blnc_phase_2" }]
                                       : [{ mass: "step4_blnc_mass", angle: "step4_blnc_phase" }]

    readonly property alias goOnButton: goOnButton
    readonly property alias undoButton: undoButton
    readonly property alias lineItems: lineItems

    // A weight in the window's units and convention, {mass, angle}.
    function shownWeight(w) {
        return { mass: units.toDisplay("step2_input_mass", w.mass, values),
                 angle: units.toDisplay("step4_input_phase", w.angle, values) }
    }

    function weightText(w) {
        const s = shownWeight(w)
        return qsTr("%1 %2 на отметке %3°").arg(Format.mass(s.mass)).arg(massUnit).arg(Format.angle(s.angle))
    }

    function planeText(list, j) {
        return list.length > 1 ? qsTr("плоскость %1: %2").arg(j + 1).arg(weightText(list[j])) : weightText(list[j])
    }

    function listText(list) {
        return (list || []).map((w, j) => planeText(list, j)).join("; ")
    }

    // The combined weight divided between the rotor's places, as the toolkit's split does.
    function placesOf(w) {
        // Fewer than three places cannot take a weight between two of them.
        if (positions < 3 || positions !== Math.floor(positions))
            return []
        const s = shownWeight(w)
        const first = Number(shown["tools_first_angle"]) || 0
        // With the weights at hand listed, made of them as the toolkit's tool makes it.
        const stock = Toolkit.stockMasses(values).map(x => units.toDisplay("step2_input_mass", x, values))
        if (stock.length > 0) {
            const made = Tools.splitFromStock(s.mass, s.angle, positions, first, stock,
                                                       Number(shown["tools_hole_max_mass"]) || 0, massUnit)
            return made.places || []
        }
        return Tools.split(s.mass, s.angle, positions, first)
    }

    function placesText(places) {
        return places.map(p => qsTr("место %1 (%2°) — %3 %4").arg(p.position).arg(Format.angle(p.angle))
                          .arg((p.pieces && p.pieces.length > 1 ? p.pieces.map(x => Toolkit.numberText(x)).join(" + ") + " = " : "")
                               + Format.mass(p.mass)).arg(massUnit)).join("; ")
    }

    readonly property var lines: {
        const out = []
        if (steps > 0)
            out.push(qsTr("Проведено контрольных пусков: %1 (все в отчёте).").arg(steps + (state.available ? 1 : 0)))
        if (!state.available)
            return out
        const drilling = Toolkit.drilling(values)
        out.push(drilling ? qsTr("Снято с ротора (равносильно грузу): %1.").arg(listText(state.mounted))
                          : qsTr("На роторе: %1.").arg(listText(state.mounted)))
        out.push(qsTr("Дополнительная коррекция: %1.").arg(listText(state.further)))
        // Holes stay where they are: the further correction is drilled beside them.
        if (drilling) {
            const further = state.further || []
            for (let j = 0; j < further.length; ++j) {
                const text = Toolkit.drillingText(values, units, Tools, further[j].mass, further[j].angle)
                out.push(further.length > 1 ? qsTr("Снимите дополнительно массу сверлением в плоскости %1: %2.").arg(j + 1).arg(text)
                                            : qsTr("Снимите дополнительно массу сверлением: %1.").arg(text))
            }
            return out
        }
        const combined = state.combined || []
        for (let j = 0; j < combined.length; ++j) {
            const where = combined.length > 1 ? qsTr(" в плоскости %1").arg(j + 1) : ""
            const places = placesOf(combined[j])
            // Together what the places hold (made of the weights at hand, it may differ).
            const total = places.length > 0 ? Tools.combine(places) : null
            out.push(places.length > 0
                     ? qsTr("Вместо прежних грузов%1 установите: %2 (вместе %3).").arg(where).arg(placesText(places))
                       .arg(qsTr("%1 %2 на отметке %3°").arg(Format.mass(total.mass)).arg(massUnit).arg(Format.angle(total.angle)))
                     : qsTr("Вместо прежнего груза%1 установите один груз %2.").arg(where).arg(weightText(combined[j])))
        }
        return out
    }

    function goOn() {
        const combined = state.combined || []
        const plans = Toolkit.drilling(values) ? [] : combined.map(w => placesOf(w))
        if (!session.startTrimStep())
            return
        // The split becomes the mounting plan of the next control run, as the toolkit's does.
        for (let j = 0; j < plans.length; ++j) {
            if (plans[j].length > 0)
                Toolkit.keepMounting(session, units, Tools, mode, corrections[j], "split", plans[j])
        }
        panel.controlPageRequested()
    }

    visible: state.available || steps > 0
    implicitHeight: content.implicitHeight + 32
    radius: Theme.panelRadius
    color: Theme.inset
    border.color: Theme.frame

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: Theme.spacing

        Label {
            Layout.fillWidth: true
            text: qsTr("Доводка: ещё один контрольный пуск")
            font.pixelSize: Theme.fontSection
            font.bold: true
            color: Theme.text
            wrapMode: Text.WordWrap
        }

        Repeater {
            id: lineItems
            model: panel.lines
            Label {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                font.pixelSize: Theme.fontEmphasis
                color: Theme.text
                wrapMode: Text.WordWrap
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacing

            DesignButton {
                id: goOnButton
                objectName: "trimGoOnButton"
                visible: panel.state.available === true
                enabled: !!panel.session && !panel.session.busy
                text: qsTr("Установить и провести ещё один контрольный пуск")
                onClicked: panel.confirmDialog = panel.ask(confirmComponent)
            }

            DesignButton {
                id: undoButton
                objectName: "trimUndoButton"
                visible: panel.steps > 0
                enabled: !!panel.session && !panel.session.busy
                text: qsTr("Вернуть предыдущий контрольный пуск")
                onClicked: panel.undoDialog = panel.ask(undoComponent)
            }
        }
    }

    // The questions are made when asked (and dropped when answered): a hidden dialog of a panel
    // that grows and shrinks with the values would lay itself out on every change.
    property var confirmDialog: null
    property var undoDialog: null

    function ask(component) {
        const dialog = component.createObject(panel)
        dialog.closed.connect(() => {
            if (panel.confirmDialog === dialog)
                panel.confirmDialog = null
            if (panel.undoDialog === dialog)
                panel.undoDialog = null
            dialog.destroy()
        })
        dialog.open()
        return dialog
    }

    Component {
        id: confirmComponent
        ConfirmDialog {
            objectName: "trimConfirmDialog"
            title: qsTr("Ещё один контрольный пуск?")
            text: qsTr("Этот контрольный пуск сохранится в исследовании и в отчёте. Установленными для следующего пуска станут прежние грузы вместе с дополнительной коррекцией, поля контрольного пуска очистятся.")
            acceptText: qsTr("Продолжить доводку")
            rejectText: qsTr("Отмена")
            onAccepted: panel.goOn()
        }
    }

    Component {
        id: undoComponent
        ConfirmDialog {
            objectName: "trimUndoDialog"
            title: qsTr("Вернуть предыдущий контрольный пуск?")
            text: qsTr("Показания текущего контрольного пуска будут отброшены; вернутся прежний контрольный пуск и грузы, установленные для него.")
            acceptText: qsTr("Вернуть")
            rejectText: qsTr("Отмена")
            onAccepted: panel.session.undoTrimStep()
        }
    }
}
