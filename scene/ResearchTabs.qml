pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQml.Models

// One tab and one page per open research, and the list of all of them when the bar overflows.
// The window keeps the selection; a tab only asks for it.
ColumnLayout {
    id: researchTabs

    // Index of the shown research; -1 for none.
    property int selected: -1
    property int sessionCount: 0
    // The window's width: what the list of all researches may take.
    property real windowWidth: width

    readonly property alias views: views
    readonly property alias tabListMenu: tabListMenu

    signal selectRequested(int index)
    signal recordingRequested(string file)

    // The page of the research at a tab, null while it has not been shown yet (or no such tab).
    function researchView(index: int) {
        const loader = index >= 0 && index < viewRepeater.count ? viewRepeater.itemAt(index) as Loader : null
        return loader ? loader.item : null
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        TabBar {
            id: tabs
            Layout.fillWidth: true
            spacing: 8
            currentIndex: researchTabs.selected
            background: null

            // Rows come and go one at a time: the other tabs and views stay as they are.
            Repeater {
                model: Researches

                TabButton {
                    id: tab
                    required property int index
                    required property var session
                    readonly property bool current: index === researchTabs.selected

                    width: implicitWidth
                    implicitHeight: Theme.buttonHeight
                    leftPadding: 20
                    rightPadding: 20
                    readonly property bool unsaved: session ? session.modified : false
                    text: session ? session.title : ""
                    font.pixelSize: Theme.fontBody
                    focusPolicy: Qt.StrongFocus
                    onClicked: researchTabs.selectRequested(index)
                    Keys.onReturnPressed: researchTabs.selectRequested(index)
                    Keys.onEnterPressed: researchTabs.selectRequested(index)

                    contentItem: Text {
                        leftPadding: tab.unsaved ? 16 : 0
                        text: tab.text
                        font: tab.font
                        color: Theme.text
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight

                        // Marks a research with unsaved changes.
                        Rectangle {
                            objectName: "unsavedMark"
                            visible: tab.unsaved
                            width: 8
                            height: 8
                            radius: 4
                            color: Theme.unsavedMark
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    background: Rectangle {
                        radius: Theme.buttonRadius
                        color: tab.current ? Theme.surface : Theme.tabIdle
                        border.color: tab.visualFocus ? Theme.accentText : Theme.accent
                        border.width: tab.visualFocus ? 3 : tab.current ? 1 : 0
                    }
                }
            }
        }

        // More tabs than the bar shows: a list of every research reaches each of them.
        DesignButton {
            id: tabListButton
            objectName: "tabListButton"
            visible: tabs.contentWidth > tabs.width + 1
            text: qsTr("Все (%1)  ▾").arg(researchTabs.sessionCount)
            Accessible.name: qsTr("Список открытых исследований")
            onClicked: tabListMenu.open()

            Menu {
                id: tabListMenu
                objectName: "tabListMenu"
                y: tabListButton.height + 8
                x: tabListButton.width - width
                width: Math.min(460, researchTabs.windowWidth - 40)
                padding: 8
                background: Rectangle {
                    color: Theme.surface
                    radius: 16
                    border.color: Theme.popupFrame
                }

                Instantiator {
                    model: Researches
                    onObjectAdded: (index, object) => tabListMenu.insertItem(index, object)
                    onObjectRemoved: (index, object) => tabListMenu.removeItem(object)
                    DesignMenuItem {
                        required property int index
                        required property var session
                        text: (index === researchTabs.selected ? "●  " : "") + (session ? session.title : "")
                        onTriggered: researchTabs.selectRequested(index)
                    }
                }
            }
        }
    }

    StackLayout {
        id: views
        objectName: "researchViews"
        Layout.fillWidth: true
        Layout.fillHeight: true
        currentIndex: researchTabs.selected

        // Tabs shown so far, each page stamped with the count when it was last shown.
        property int shows: 0
        // How many of the pages shown last stay built, however much they hold.
        readonly property int keptPages: 2

        // The pages beyond the last ones shown are let go, except one that holds what lives
        // only in it (a typed text the research has not taken); the Loader keeps where it was
        // left, so that many researches looked at once cost little memory.
        function releasePages() {
            const loaders = []
            for (let i = 0; i < viewRepeater.count; ++i) {
                const loader = viewRepeater.itemAt(i) as Loader
                if (loader && loader.item)
                    loaders.push(loader)
            }
            loaders.sort((a, b) => b.shownAt - a.shownAt)
            for (let i = keptPages; i < loaders.length; ++i)
                loaders[i].release()
        }
        // After the tab shown has been built.
        Timer {
            id: releaseTimer
            interval: 0
            onTriggered: views.releasePages()
        }

        Repeater {
            id: viewRepeater
            model: Researches

            // A research's page is built when its tab is shown (releasePages).
            // (By its file: an inline component of a delegate is bound to the delegate's
            // context, which a Loader cannot create it in.)
            Loader {
                id: pageLoader
                required property int index
                required property var session
                readonly property bool shown: index === views.currentIndex
                property int shownAt: 0
                // Where the page was left when it was let go (ResearchView.viewState).
                property var kept: ({})
                function build() {
                    if (!shown)
                        return
                    shownAt = ++views.shows
                    if (!item)
                        setSource(Qt.resolvedUrl("ResearchView.qml"), { session: session, restoredState: kept })
                    releaseTimer.restart()
                }
                function release() {
                    const page = item as ResearchView
                    if (shown || !page || page.holdsEdits())
                        return
                    kept = page.viewState()
                    source = ""
                }
                onShownChanged: build()
                Component.onCompleted: build()
                Connections {
                    target: pageLoader.item
                    ignoreUnknownSignals: true
                    function onRecordingRequested(file) { researchTabs.recordingRequested(file) }
                }
            }
        }
    }
}
