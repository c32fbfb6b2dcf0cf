pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls
import QtQuick.Layouts
import "Toolkit.js" as Toolkit
import "Format.js" as Format
import "Workflow.js" as Workflow

// The weight tools for a correction of the page: split onto the places of the rotor, onto two
// chosen angles, another radius, rounding to the weights at hand and, for two planes, the
// static and couple parts. Everything is in the units and angle convention shown; the tools'
// inputs are research values (`tools_…`), so a saved research keeps them.
Rectangle {
    id: kit

    required property BalancingSession session
    required property var page

    readonly property int mode: session ? session.mode : 0
    // The research view passes its own, taken over once for all its parts.
    property var values: session ? session.values : ({})
    readonly property var units: Units
    readonly property var shown: units.revision >= 0 ? units.displayValues(values) : values
    readonly property var sets: Toolkit.correctionSets(mode, page, values)
    readonly property var choices: Toolkit.flatten(sets)
    property int choice: 0
    readonly property var correction: choices[Math.min(choice, choices.length - 1)] || null
    readonly property var correctionSet: correction ? sets.find(s => s.indexOf(correction) >= 0) : null
    // NaN while a value is missing or cannot be shown in the chosen units.
    readonly property real mass: correction && typeof shown[correction.mass] === "number" ? shown[correction.mass] : NaN
    readonly property real angle: correction && typeof shown[correction.angle] === "number" ? shown[correction.angle] : NaN
    readonly property string massUnit: units.revision >= 0 ? units.unitOf("step2_input_mass") : ""
    readonly property string lengthUnit: units.revision >= 0 ? units.unitOf("start_radius_weigth") : ""

    readonly property var tools: Toolkit.toolsOf(mode)
    property string tool: "split"
    readonly property var currentTool: tools.find(t => t.name === tool) || tools[0]
    // The last result, {lines, places}; cleared whenever what it was computed from changes.
    property var result: null

    readonly property alias toolButtons: toolButtons
    readonly property alias toolFields: toolFields
    readonly property alias computeButton: computeButton
    readonly property alias resultLines: resultLines
    readonly property alias drawing: drawing
    readonly property alias choiceBox: choiceBox
    readonly property alias stockField: stockField

    function massText(m) {
        return Format.mass(m) + " " + massUnit
    }

    function angleText(a) {
        return Format.angle(a) + "°"
    }

    function compute() {
        const t = Tools
        const m = mass
        const a = angle
        const lines = []
        let places = []
        // The weights of the two-angle split or the rounding, as the tool names them.
        let mountings = []
        switch (tool) {
        case "split": {
            places = t.split(m, a, shown["tools_positions"], shown["tools_first_angle"])
            if (places.length === 0)
                break
            for (const p of places)
                lines.push(qsTr("Место %1 (%2): %3").arg(p.position).arg(angleText(p.angle)).arg(massText(p.mass)))
            const sum = t.combine(places)
            lines.push(qsTr("Вместе: %1 под %2").arg(massText(sum.mass)).arg(angleText(sum.angle)))
            break
        }
        case "angles":
            for (const w of t.splitTo(m, a, shown["tools_angle_1"], shown["tools_angle_2"])) {
                lines.push(qsTr("Под %1: %2").arg(angleText(w.angle)).arg(massText(w.mass)))
                mountings.push({ position: 0, mass: w.mass, angle: w.angle })
            }
            break
        case "stock": {
            const limit = Number(shown["tools_hole_max_mass"]) || 0
            const stock = Toolkit.stockMasses(values).map(x => units.toDisplay("step2_input_mass", x, values))
            const r = t.splitFromStock(m, a, shown["tools_positions"], shown["tools_first_angle"], stock, limit, massUnit)
            if (r.places === undefined)
                break
            places = r.places
            for (const p of places)
                lines.push(qsTr("Место %1 (%2): %3 = %4").arg(p.position).arg(angleText(p.angle))
                           .arg(p.pieces.map(x => Toolkit.numberText(x)).join(" + ")).arg(massText(p.mass)))
            if (places.length === 0)
                lines.push(qsTr("Ни один из имеющихся грузов не уменьшает дисбаланс."))
            if (!r.exact) {
                lines.push(qsTr("Остаётся %1 под %2").arg(massText(r.leftMass)).arg(angleText(r.leftAngle)))
                lines.push(r.reason.length > 0 ? qsTr("Точно разложить нельзя: %1. Выше — ближайшее из возможного.").arg(r.reason)
                                               : qsTr("Точно набрать из имеющихся грузов нельзя; выше — ближайшее."))
            }
            break
        }
        case "radius": {
            const moved = t.changeRadius(m, shown["start_radius_weigth"], shown["tools_radius"])
            if (moved !== undefined)
                lines.push(qsTr("На радиусе %1 %2: %3 под %4").arg(Toolkit.numberText(shown["tools_radius"]))
                           .arg(lengthUnit).arg(massText(moved)).arg(angleText(a)))
            break
        }
        case "round": {
            const r = t.round(m, a, shown["tools_weight_step"])
            if (r.mass !== undefined) {
                lines.push(qsTr("Установите %1 под %2").arg(massText(r.mass)).arg(angleText(r.angle)))
                lines.push(qsTr("Остаётся %1 под %2").arg(massText(r.leftMass)).arg(angleText(r.leftAngle)))
                mountings.push({ position: 0, mass: r.mass, angle: r.angle })
            }
            break
        }
        case "staticCouple": {
            const w = correctionSet
            const s = t.staticCouple(shown[w[0].mass], shown[w[0].angle], shown[w[1].mass], shown[w[1].angle])
            if (s.staticMass !== undefined) {
                lines.push(qsTr("Статическая часть: %1 под %2 в каждой плоскости")
                           .arg(massText(s.staticMass)).arg(angleText(s.staticAngle)))
                lines.push(qsTr("Моментная часть: %1 под %2 в плоскости 1 и под %3 в плоскости 2")
                           .arg(massText(s.coupleMass)).arg(angleText(s.coupleAngle))
                           .arg(angleText((s.coupleAngle + 180) % 360)))
            }
            break
        }
        }
        // What to mount instead of the calculated weight becomes the control run's
        // instruction and its mounted weight (the values change, so before the result).
        const mounted = tool === "split" || tool === "stock" ? places
                      : tool === "angles" ? mountings
                      : tool === "round" ? mountings : []
        const kept = Toolkit.keepMounting(session, units, t, mode, correction, tool, mounted)
        if (kept)
            lines.push(qsTr("Так и установить: указание контрольного пуска обновлено."))
        result = lines.length > 0 ? { lines: lines, places: places } : null
    }

    visible: choices.length > 0
    implicitHeight: content.implicitHeight + 32
    radius: Theme.panelRadius
    color: Theme.inset
    border.color: Theme.frame

    onValuesChanged: result = null
    onToolChanged: result = null
    onChoiceChanged: result = null
    Connections {
        target: kit.units
        function onChanged() { kit.result = null }
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.panelPadding
        spacing: Theme.spacing

        Label {
            Layout.fillWidth: true
            text: qsTr("Инструменты коррекции")
            font.pixelSize: Theme.fontSection
            font.bold: true
            color: Theme.text
        }

        DesignComboBox {
            id: choiceBox
            Layout.fillWidth: true
            visible: kit.choices.length > 1
            model: kit.choices.map(c => c.title)
            currentIndex: Math.min(kit.choice, kit.choices.length - 1)
            onActivated: index => kit.choice = index
        }

        Label {
            Layout.fillWidth: true
            text: kit.correction ? qsTr("%1: %2 под %3").arg(kit.correction.title)
                                   .arg(kit.massText(kit.mass)).arg(kit.angleText(kit.angle)) : ""
            font.pixelSize: Theme.fontEmphasis
            color: Theme.text
            wrapMode: Text.WordWrap
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Repeater {
                id: toolButtons
                model: kit.tools
                DesignButton {
                    required property var modelData
                    text: modelData.title
                    highlighted: modelData.name === kit.tool
                    onClicked: kit.tool = modelData.name
                }
            }
        }

        // Inputs and results, with the rotor drawing beside them where there is room.
        GridLayout {
            Layout.fillWidth: true
            columns: drawing.visible && width > 760 ? 2 : 1
            columnSpacing: Theme.groupSpacing
            rowSpacing: Theme.spacing

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: Theme.spacing

                // Every tool's fields are built once and the chosen tool's shown: a Repeater in a
                // layout whose model changes as its page is first laid out has Qt 6.4's layout
                // read a field it has just freed (a tool chosen in that turn crashed the program).
                Repeater {
                    id: toolFields
                    model: kit.tools.reduce((keys, t) => keys.concat(t.fields.filter(k => keys.indexOf(k) < 0)), [])
                    NumericField {
                        required property string modelData
                        Layout.fillWidth: true
                        visible: kit.currentTool.fields.indexOf(modelData) >= 0
                        session: kit.session
                        fieldKey: modelData
                    }
                }

                // The masses of the weights at hand, in the unit shown.
                DesignTextField {
                    id: stockField
                    objectName: "toolsStockField"
                    Layout.fillWidth: true
                    visible: kit.tool === "stock"
                    placeholderText: qsTr("Имеющиеся грузы, %1: например 10; 5; 5; 2,5").arg(kit.massUnit)
                    text: kit.units.revision >= 0 ? Toolkit.stockText(kit.values, kit.units) : ""
                    onEditingFinished: {
                        const stored = Toolkit.parseStock(text, kit.values, kit.units)
                        invalid = stored === null
                        if (!invalid && kit.session && stored !== (kit.values["tools_stock"] || ""))
                            kit.session.setValue("tools_stock", stored)
                    }
                }

                Label {
                    Layout.fillWidth: true
                    visible: stockField.visible
                    text: stockField.invalid ? qsTr("Массы грузов — положительные числа через точку с запятой.")
                                             : qsTr("Имеющиеся грузы, %1 (каждая масса — один груз; через точку с запятой)").arg(kit.massUnit)
                    font.pixelSize: Theme.fontSecondary
                    color: stockField.invalid ? Theme.errorText : Theme.mutedText
                    wrapMode: Text.WordWrap
                }

                DesignButton {
                    id: computeButton
                    text: qsTr("Рассчитать")
                    enabled: !!kit.correction && (kit.currentTool.required || kit.currentTool.fields).every(key => Workflow.isValidInput(kit.values[key]))
                             && (kit.tool !== "stock" || Toolkit.stockMasses(kit.values).length > 0)
                    onClicked: kit.compute()
                }

                Repeater {
                    id: resultLines
                    model: kit.result ? kit.result.lines : []
                    Label {
                        required property string modelData
                        Layout.fillWidth: true
                        text: modelData
                        font.pixelSize: Theme.fontEmphasis
                        color: Theme.text
                        wrapMode: Text.WordWrap
                    }
                }
            }

            RotorDrawing {
                id: drawing
                Layout.fillWidth: true
                Layout.preferredWidth: 380
                Layout.preferredHeight: 340
                visible: (kit.tool === "split" || kit.tool === "stock") && Workflow.isValidInput(kit.values["tools_positions"]) && kit.values["tools_positions"] >= 1
                positions: visible ? Number(kit.shown["tools_positions"]) || 0 : 0
                firstAngle: kit.shown["tools_first_angle"] || 0
                places: kit.result ? kit.result.places : []
                correctionAngle: isFinite(kit.angle) ? kit.angle : 0
                massUnit: kit.massUnit
                withRotation: kit.units.withRotation
            }
        }
    }
}
