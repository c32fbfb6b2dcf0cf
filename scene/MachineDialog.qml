pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// A new machine of the library: what identifies it, its rated speed and its tolerance, the rotor,
// its correction planes and measurement points (one each per plane, all alike).
DesignDialog {
    id: dialog

    title: qsTr("Новая машина")
    modal: true
    width: Math.min(1080, (parent ? parent.width : 1080) - 60)
    anchors.centerIn: T.Overlay.overlay

    // The machine added (its id).
    signal added(int id)

    function number(field) {
        const x = Number(String(field.text).trim().replace(",", "."))
        return field.text.trim().length > 0 && isFinite(x) ? x : undefined
    }
    readonly property bool complete: nameField.text.trim().length > 0 && number(speedField) > 0
                                     && number(radiusField) > 0 && number(massField) > 0

    onOpened: {
        for (const f of [nameField, typeField, serialField, speedField, toleranceField, massField, gradeField, radiusField])
            f.text = ""
        gradeField.text = "6.3"
    }

    GridLayout {
        anchors.fill: parent
        columns: 4
        columnSpacing: Theme.spacing * 2
        rowSpacing: Theme.spacing

        Label { text: qsTr("Название"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignTextField { id: nameField; objectName: "machineName"; Layout.fillWidth: true; Layout.preferredWidth: 300 }
        Label { text: qsTr("Тип"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignTextField { id: typeField; Layout.fillWidth: true; Layout.preferredWidth: 300; placeholderText: qsTr("дымосос, насос, вентилятор…") }
        Label { text: qsTr("Заводской номер"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignTextField { id: serialField; Layout.fillWidth: true; Layout.preferredWidth: 300 }
        Label { text: qsTr("Скорость, об/мин"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignTextField { id: speedField; objectName: "machineSpeed"; Layout.fillWidth: true; Layout.preferredWidth: 300 }
        Label { text: qsTr("Допуск скорости, ± об/мин"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignTextField { id: toleranceField; Layout.fillWidth: true; Layout.preferredWidth: 300; placeholderText: qsTr("2 % скорости") }
        Label { text: qsTr("Масса ротора, кг"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignTextField { id: massField; objectName: "machineMass"; Layout.fillWidth: true; Layout.preferredWidth: 300 }
        Label { text: qsTr("Класс точности G"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignTextField { id: gradeField; Layout.fillWidth: true; Layout.preferredWidth: 300 }
        Label { text: qsTr("Плоскостей коррекции"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignComboBox { id: planesBox; Layout.fillWidth: true; Layout.preferredWidth: 300; model: ["1", "2"]; currentIndex: 1 }
        Label { text: qsTr("Радиус установки грузов, мм"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignTextField { id: radiusField; objectName: "machineRadius"; Layout.fillWidth: true; Layout.preferredWidth: 300 }
        Label { text: qsTr("Вращение"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignComboBox { id: rotationBox; Layout.fillWidth: true; Layout.preferredWidth: 300; model: [qsTr("по часовой"), qsTr("против часовой")] }
        Label { text: qsTr("Датчики"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignComboBox { id: sensorBox; Layout.fillWidth: true; Layout.preferredWidth: 300; model: [qsTr("акселерометр"), qsTr("датчик скорости")] }
        Label { text: qsTr("Направление измерения"); color: Theme.mutedText; font.pixelSize: Theme.fontSecondary }
        DesignComboBox { id: directionBox; Layout.fillWidth: true; Layout.preferredWidth: 300; model: [qsTr("вертикальное"), qsTr("горизонтальное"), qsTr("осевое")] }
    }

    footer: Item {
        implicitHeight: addButton.implicitHeight + 40
        RowLayout {
            anchors.right: parent.right
            anchors.rightMargin: Theme.dialogPadding
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing
            DesignButton {
                text: qsTr("Отмена")
                onClicked: dialog.close()
            }
            DesignButton {
                id: addButton
                objectName: "addMachine"
                text: qsTr("Добавить")
                enabled: dialog.complete
                onClicked: {
                    const plane = { radius: dialog.number(radiusField), rotation: rotationBox.currentIndex === 1 ? "ccw" : "cw" }
                    const point = { sensorType: ["accelerometer", "velocity"][sensorBox.currentIndex],
                                    direction: ["vertical", "horizontal", "axial"][directionBox.currentIndex], units: "mm/s" }
                    const planes = planesBox.currentIndex === 1 ? [plane, plane] : [plane]
                    const points = planesBox.currentIndex === 1 ? [point, point] : [point]
                    const id = Library.addMachine({ name: nameField.text.trim(), type: typeField.text.trim(),
                                                    serial: serialField.text.trim(), ratedSpeed: dialog.number(speedField),
                                                    speedTolerance: dialog.number(toleranceField), rotorMass: dialog.number(massField),
                                                    balanceGrade: dialog.number(gradeField), planes: planes, points: points })
                    if (id >= 0) {
                        dialog.added(id)
                        dialog.close()
                    }
                }
            }
        }
    }
}
