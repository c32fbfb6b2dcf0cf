pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import "Format.js" as Format

// Shown exactly while a measurement runs; only the end of the measurement closes it. It shows
// what the device reports on the way: the rotation speed, the time so far against the time the
// run takes, and the 1x of each point from the averages so far.
DesignDialog {
    id: popup

    readonly property var progress: Measurement.progress || ({})
    readonly property bool reported: progress.duration !== undefined
    // Wall-clock seconds since the run started; the device reports only once a second.
    property real elapsed: 0
    readonly property alias speedText: speedText
    readonly property alias timeText: timeText
    readonly property alias pointLines: pointLines

    function speedLine() {
        const f = progress.frequency
        if (!Format.isNumber(f) || f <= 0)
            return qsTr("Частота вращения: измеряется…")
        const text = qsTr("Частота вращения: %1 об/мин (%2 Гц)").arg(Format.fixed(f * 60, 0)).arg(Format.fixed(f, 2))
        return progress.nominal === true ? text + qsTr(", по заданной скорости") : text
    }

    function timeLine() {
        const shown = Math.max(elapsed, Format.isNumber(progress.time) ? progress.time : 0)
        if (!reported)
            return qsTr("Прошло %1 с").arg(Format.fixed(shown, 0))
        return qsTr("Прошло %1 с из %2 с").arg(Format.fixed(Math.min(shown, progress.duration), 0))
                                           .arg(Format.fixed(progress.duration, 1))
    }

    // "Точка А: 1× 2.51 мм/с ∠ 123.4°", or the wait for the first average.
    function pointLine(point) {
        const name = point.name === "A" ? "А" : String(point.name || "")
        if (!Format.isNumber(point.amplitude))
            return qsTr("Точка %1: 1× — ждём первое усреднение").arg(name)
        let text = qsTr("Точка %1: 1× %2 мм/с").arg(name).arg(Format.vibration(point.amplitude))
        if (Format.isNumber(point.phase))
            text += " ∠ " + Format.angle(point.phase) + "°"
        return text
    }

    modal: true
    closePolicy: Popup.NoAutoClose
    visible: Measurement.deviceState === DeviceState.Working
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(520, T.Overlay.overlay ? T.Overlay.overlay.width - 40 : 520)

    onVisibleChanged: elapsed = 0

    Timer {
        interval: 200
        repeat: true
        running: popup.visible
        onTriggered: popup.elapsed += interval / 1000
    }

    ColumnLayout {
        width: popup.availableWidth
        spacing: 14

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: popup.visible
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Считывание данных с датчиков…")
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        ProgressBar {
            id: bar
            Layout.fillWidth: true
            from: 0
            to: popup.reported ? popup.progress.duration : 1
            value: popup.reported ? Math.min(popup.elapsed, popup.progress.duration) : 0
            background: Rectangle {
                implicitHeight: 6
                radius: 3
                color: Theme.progressTrack
            }
            contentItem: Item {
                implicitHeight: 6
                Rectangle {
                    width: bar.visualPosition * parent.width
                    height: parent.height
                    radius: 3
                    color: Theme.accent
                }
            }
        }
        Text {
            id: timeText
            objectName: "progressTime"
            Layout.fillWidth: true
            text: popup.timeLine()
            color: Theme.mutedText
            font.pixelSize: Theme.fontBody
            wrapMode: Text.WordWrap
        }
        Text {
            id: speedText
            objectName: "progressSpeed"
            Layout.fillWidth: true
            visible: popup.reported
            text: popup.speedLine()
            color: Theme.text
            font.pixelSize: Theme.fontBody
            wrapMode: Text.WordWrap
        }
        Repeater {
            id: pointLines
            model: popup.progress.points || []
            Text {
                required property var modelData
                Layout.fillWidth: true
                text: popup.pointLine(modelData)
                color: Theme.text
                font.pixelSize: Theme.fontBody
                wrapMode: Text.WordWrap
            }
        }
        DesignButton {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Отменить")
            onClicked: Measurement.cancel()
        }
    }
}
