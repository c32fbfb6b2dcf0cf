pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The window's dark header: the device's state and command, the library, settings and units,
// the research commands and the count of open researches. It only asks; the window acts.
Rectangle {
    id: header

    // Closes up below 800 px of window height, so the page keeps its room.
    property bool compact: false
    // The window's width: what the state line and the counter may take.
    property real windowWidth: width
    property int sessionCount: 0
    property bool hasSession: false
    // The window's own notice (a failed automatic start); the device's reconnection otherwise.
    property string deviceNotice: ""

    readonly property alias newResearchMenu: newResearchMenu

    signal deviceToggleRequested()
    signal libraryRequested()
    signal settingsRequested()
    signal unitsRequested()
    signal researchRequested(int mode)
    signal openRequested()
    signal saveRequested()
    signal closeRequested()
    signal recordingsRequested()

    // Dot colour, state text and connect command for a device state.
    function deviceStateInfo(state: int): var {
        switch (state) {
        case DeviceState.Ready:
            return { dot: Theme.deviceReady, text: qsTr("Прибор готов"), command: qsTr("Отключить") }
        case DeviceState.Working:
            return { dot: Theme.deviceMeasuring, text: qsTr("Измерение"), command: qsTr("Отключить") }
        default:
            return { dot: Theme.deviceOff, text: qsTr("Прибор отключён"), command: qsTr("Подключить") }
        }
    }

    implicitHeight: compact ? 118 : 146
    color: Theme.header

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: header.compact ? 12 : 20
        spacing: header.compact ? 10 : 14

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing

            // The title takes what the state and the buttons leave; a narrow window elides it
            // rather than push the buttons out of sight.
            Label {
                Layout.fillWidth: true
                Layout.minimumWidth: 120
                text: Application.displayName
                color: Theme.headerTitle
                font.pixelSize: header.compact ? 22 : 26
                font.bold: true
                elide: Text.ElideRight
            }
            Rectangle {
                objectName: "deviceDot"
                implicitWidth: 10
                implicitHeight: 10
                radius: 5
                color: header.deviceStateInfo(Measurement.deviceState).dot
            }
            Label {
                objectName: "deviceStateText"
                Layout.rightMargin: 8
                // A long notice elides within what the title's least width leaves.
                Layout.maximumWidth: Math.max(160, header.windowWidth - 880)
                readonly property string notice: header.deviceNotice.length > 0
                    ? header.deviceNotice : Measurement.connectionNotice
                text: header.deviceStateInfo(Measurement.deviceState).text
                      + (notice.length > 0 ? "  ·  " + notice : "")
                color: notice.length > 0 ? Theme.headerNotice : Theme.headerStatus
                font.pixelSize: Theme.fontSecondary
                elide: Text.ElideRight
            }
            DesignButton {
                objectName: "connectButton"
                darkSurface: true
                text: header.deviceStateInfo(Measurement.deviceState).command
                onClicked: header.deviceToggleRequested()
            }
            DesignButton {
                objectName: "libraryButton"
                darkSurface: true
                text: qsTr("Библиотека")
                onClicked: header.libraryRequested()
            }
            DesignButton {
                darkSurface: true
                text: qsTr("Настройки")
                onClicked: header.settingsRequested()
            }
            DesignButton {
                darkSurface: true
                text: qsTr("Единицы")
                onClicked: header.unitsRequested()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing

            DesignButton {
                id: newResearchButton
                darkSurface: true
                text: qsTr("+  Новое исследование")
                onClicked: newResearchMenu.open()

                Menu {
                    id: newResearchMenu
                    y: newResearchButton.height + 8
                    width: Math.min(420, header.windowWidth - 40)
                    padding: 8

                    background: Rectangle {
                        color: Theme.surface
                        radius: 16
                        border.color: Theme.popupFrame
                    }

                    DesignMenuItem {
                        text: qsTr("Одна плоскость без фазы")
                        onTriggered: header.researchRequested(0)
                    }
                    DesignMenuItem {
                        text: qsTr("Одна плоскость с фазой")
                        onTriggered: header.researchRequested(1)
                    }
                    DesignMenuItem {
                        text: qsTr("Две плоскости с фазой")
                        onTriggered: header.researchRequested(2)
                    }
                    DesignMenuItem {
                        text: qsTr("Многоплоскостная балансировка")
                        onTriggered: header.researchRequested(3)
                    }
                }
            }
            DesignButton {
                darkSurface: true
                text: qsTr("Открыть")
                onClicked: header.openRequested()
            }
            DesignButton {
                darkSurface: true
                text: qsTr("Сохранить")
                enabled: header.hasSession
                onClicked: header.saveRequested()
            }
            DesignButton {
                darkSurface: true
                text: qsTr("Закрыть")
                enabled: header.hasSession
                onClicked: header.closeRequested()
            }
            DesignButton {
                objectName: "recordingsButton"
                darkSurface: true
                text: qsTr("Записи сигналов")
                onClicked: header.recordingsRequested()
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "researchCounter"
                // The tabs show the researches too; a narrow window gives its room to the buttons.
                visible: header.windowWidth >= 1180
                text: qsTr("ИССЛЕДОВАНИЯ  /  ") + header.sessionCount
                color: Theme.headerCaption
                font.pixelSize: Theme.fontCaption
                font.letterSpacing: 1.5
            }
        }
    }
}
