pragma ComponentBehavior: Bound

import QtCore
import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Qt.labs.folderlistmodel
import "Format.js" as Format

// File chooser of the scene for project files, in the scene's own controls and in Russian:
// a folder bar with an "up" button, the folder's entries (folders first) and, when saving, a
// file name field. Opening picks an existing file; saving adds the default suffix to a name
// without it and asks before it replaces a file. `selectedFile` is a local-file URL on acceptance.
DesignDialog {
    id: dialog

    property bool saveMode: false
    property var nameFilters: []
    property string defaultSuffix: ""
    property string acceptLabel: saveMode ? qsTr("Сохранить") : qsTr("Открыть")
    property url currentFolder: startFolder()
    property url selectedFile

    readonly property string currentPath: localPath(currentFolder)
    // A file, not a folder, is the current entry of the list.
    // Bound to the current delegate as well, which is new whenever the listing is.
    readonly property bool fileChosen: fileList.currentItem !== null && !folderModel.isFolder(fileList.currentIndex)
    readonly property var currentPatterns: filterPatterns(filterBox.currentText)
    readonly property alias folderModel: folderModel
    readonly property alias fileList: fileList
    readonly property alias fileNameField: nameField
    readonly property alias filterBox: filterBox
    readonly property alias overwriteDialog: overwriteDialog
    // Every entry of the current folder (for tests: whether its listing has been read).
    readonly property alias listing: entries

    // The glob patterns of a filter such as "Проекты (*.json)": the words inside its last
    // brackets, or the whole text when it has none.
    function filterPatterns(filter) {
        const match = /\(([^()]*)\)\s*$/.exec(filter)
        const text = match ? match[1] : filter
        return text.split(/\s+/).filter(p => p.length > 0)
    }

    // A typed name with `suffix` added unless it ends with it already: "fan 1.5kW" is no
    // file of type "5kW", and a project must be found by its suffix.
    function withDefaultSuffix(name, suffix) {
        const base = name.substring(name.lastIndexOf("/") + 1)
        if (suffix.length === 0 || base.length === 0
                || base.toLowerCase().endsWith("." + suffix.toLowerCase()))
            return name
        return name + "." + suffix
    }

    // The local path of a file URL ("file:///a%20b" → "/a b"); "" for any other URL.
    function localPath(url) {
        const text = String(url)
        if (!text.startsWith("file://"))
            return ""
        const path = decodeURIComponent(text.substring(7))
        return path.length > 1 && path.endsWith("/") ? path.substring(0, path.length - 1) : path
    }

    // The file URL of an absolute path, each part encoded, so that "#", "%" or "?" in a name
    // stay part of the name.
    function localFileUrl(path) {
        return "file://" + path.split("/").map(encodeURIComponent).join("/")
    }

    // `name` taken in `folder` (or as it is when absolute), with "." and ".." resolved.
    function resolvePath(folder, name) {
        const parts = []
        const all = (name.startsWith("/") ? name : folder + "/" + name).split("/")
        for (const part of all) {
            if (part === "..")
                parts.pop()
            else if (part.length > 0 && part !== ".")
                parts.push(part)
        }
        return "/" + parts.join("/")
    }

    function parentPath(path) {
        const cut = path.lastIndexOf("/")
        return cut <= 0 ? "/" : path.substring(0, cut)
    }

    function baseName(path) {
        return path.substring(path.lastIndexOf("/") + 1)
    }

    // File sizes as the operator reads them: bytes, then kilo- and megabytes with one decimal.
    function formatSize(bytes) {
        if (bytes < 1024)
            return qsTr("%1 Б").arg(bytes)
        const units = [qsTr("КБ"), qsTr("МБ"), qsTr("ГБ")]
        let value = bytes / 1024
        let unit = 0
        while (value >= 1024 && unit < units.length - 1) {
            value /= 1024
            ++unit
        }
        return Format.decimal(value.toFixed(1)) + " " + units[unit]
    }

    // The documents folder when there is one, else the home folder.
    function startFolder() {
        if (String(StandardPaths.locate(StandardPaths.DocumentsLocation, ".", StandardPaths.LocateDirectory)).length > 0)
            return StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
        return StandardPaths.writableLocation(StandardPaths.HomeLocation)
    }

    function enterFolder(path) {
        nameMessage.text = ""
        currentFolder = localFileUrl(path)
    }

    function _leaveMissingFolder(missing) {
        if (currentPath !== missing)
            return
        const before = localPath(_folderBefore)
        const back = before.length > 0 && before !== missing && before !== _leftMissing ? _folderBefore
                   : String(entries.lastRead).length > 0 ? entries.lastRead : startFolder()
        _leftMissing = missing
        currentFolder = back
        nameMessage.text = qsTr("Папка «%1» не найдена.").arg(missing)
    }

    // A path typed into the path field: its folder is listed first, then the path is entered
    // when it is a folder, opened (or named, when saving) when it is a file.
    function goToTypedPath(typed) {
        const text = String(typed).trim()
        if (text.length === 0)
            return
        const path = resolvePath(currentPath, text.startsWith("~/") || text === "~"
                                 ? localPath(StandardPaths.writableLocation(StandardPaths.HomeLocation)) + text.substring(1)
                                 : text)
        if (path === "/") {
            enterFolder(path)
            return
        }
        entries.typedPath = path
        const folder = parentPath(path)
        if (folder !== currentPath)
            enterFolder(folder)
        else if (entries.fresh)
            _takeTypedPath()
    }

    function _takeTypedPath() {
        const path = entries.typedPath
        entries.typedPath = ""
        if (path.length === 0 || parentPath(path) !== currentPath)
            return
        const index = entryIndex(path)
        if (index >= 0 && entries.isFolder(index)) {
            enterFolder(path)
        } else if (saveMode) {
            nameField.text = baseName(path)
            nameField.forceActiveFocus()
        } else if (index >= 0) {
            selectedFile = localFileUrl(path)
            accept()
        } else {
            nameMessage.text = qsTr("Файл «%1» не найден.").arg(path)
        }
    }

    function goUp() {
        if (currentPath !== "/")
            enterFolder(parentPath(currentPath))
    }

    // Double click or Enter on a listed entry: a folder is entered; a file is opened, or gives
    // its name when saving.
    function activate(index) {
        if (index < 0 || index >= folderModel.count)
            return
        // The entry's own path: a listing may still show the folder left a moment ago.
        const path = folderModel.get(index, "filePath")
        if (folderModel.isFolder(index)) {
            enterFolder(path)
        } else if (saveMode) {
            nameField.text = baseName(path)
            nameField.forceActiveFocus()
        } else {
            selectedFile = localFileUrl(path)
            currentFolder = localFileUrl(parentPath(path))
            accept()
        }
    }

    // The accept button and Enter: opens the chosen file, or saves under the typed name.
    function acceptInput() {
        if (!saveMode) {
            // A typed name (or path) is opened as the path field opens it; else the chosen entry.
            if (nameField.text.trim().length > 0)
                goToTypedPath(nameField.text)
            else
                activate(fileList.currentIndex)
            return
        }
        const typed = nameField.text.trim()
        if (typed.length === 0)
            return
        const typedPath = resolvePath(currentPath, typed)
        if (typedPath === "/" && currentPath === "/")
            return
        // A name in another folder takes the dialog there first; the operator then confirms.
        if (parentPath(typedPath) !== currentPath) {
            nameField.text = baseName(typedPath)
            enterFolder(parentPath(typedPath))
            return
        }
        // The listing of every entry decides what the name stands for; wait for it.
        if (!entries.fresh) {
            entries.acceptWhenReady = true
            return
        }
        if (entryIsFolder(typedPath)) {
            nameField.text = ""
            enterFolder(typedPath)
            return
        }
        const target = withDefaultSuffix(typedPath, defaultSuffix)
        if (entryIsFolder(target)) {
            nameMessage.text = qsTr("Так называется папка. Введите другое имя файла.")
            return
        }
        selectedFile = localFileUrl(target)
        if (entryIndex(target) >= 0)
            overwriteDialog.open()
        else
            accept()
    }

    // Index of the entry at `path` in the listing of every entry, compared by path rather than
    // by URL, whose encodings of the same name differ; -1 when there is none.
    function entryIndex(path) {
        for (let i = 0; i < entries.count; ++i) {
            if (entries.get(i, "filePath") === path)
                return i
        }
        return -1
    }

    function entryIsFolder(path) {
        const index = entryIndex(path)
        return index >= 0 && entries.isFolder(index)
    }

    modal: true
    anchors.centerIn: T.Overlay.overlay
    // Sized to the whole window, header included, so the list keeps several rows at its minimum.
    width: Math.min(960, (T.Overlay.overlay ? T.Overlay.overlay.width : 1040) - 80)
    height: Math.min(720, (T.Overlay.overlay ? T.Overlay.overlay.height : 760) - 40)
    topPadding: Theme.spacingSmall

    // The model reports its new folder only once reading has begun, so this marks it at once.
    onCurrentFolderChanged: {
        entries.fresh = false
        _folderBefore = _folderNow
        _folderNow = currentFolder
    }
    // The folder shown before the current one: where a folder that is not there leads back to,
    // even when that one's listing has not arrived yet (the last folder read could be older).
    property url _folderNow
    property url _folderBefore
    property string _leftMissing
    onAboutToShow: {
        nameMessage.text = ""
        fileList.currentIndex = -1
        // Opening starts from an empty name; saving keeps the name it is given.
        if (!saveMode)
            nameField.text = ""
    }
    // A save still waiting for its folder's listing is dropped with the dialog.
    onClosed: entries.acceptWhenReady = false
    onOpened: (saveMode ? nameField : fileList).forceActiveFocus()

    // Every entry of the current folder, whatever the filter, for the checks before saving.
    // After a change of folder the model can still report a listing read for the folder before
    // as ready, so `fresh` is set only once the listed entries are those of the current folder.
    FolderListModel {
        id: entries
        property bool acceptWhenReady: false
        property bool fresh: false
        // A path typed into the path field, waiting for its folder's listing.
        property string typedPath: ""
        property url lastRead
        folder: dialog.currentFolder
        showHidden: true
        showDotAndDotDot: false
        onStatusChanged: {
            if (status === FolderListModel.Loading) {
                fresh = false
                return
            }
            // A folder that is not there: back to the one shown before, once this change is done.
            if (status === FolderListModel.Null && dialog.currentPath.length > 0) {
                missingFolderTimer.missing = dialog.currentPath
                missingFolderTimer.start()
                return
            }
            if (status !== FolderListModel.Ready)
                return
            if (count > 0 && dialog.parentPath(get(0, "filePath")) !== dialog.currentPath)
                return // another listing is on its way
            lastRead = folder
            fresh = true
            if (typedPath.length > 0)
                dialog._takeTypedPath()
            if (acceptWhenReady) {
                acceptWhenReady = false
                dialog.acceptInput()
            }
        }
    }

    Timer {
        id: missingFolderTimer
        property string missing
        interval: 0
        onTriggered: dialog._leaveMissingFolder(missing)
    }

    FolderListModel {
        id: folderModel
        folder: dialog.currentFolder
        nameFilters: dialog.currentPatterns
        showDirsFirst: true
        showDotAndDotDot: false
        sortCaseSensitive: false
        // A new listing starts without a chosen entry, so nothing is opened by accident.
        onStatusChanged: if (status === FolderListModel.Ready) fileList.currentIndex = -1
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacing

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing

            DesignButton {
                objectName: "folderUpButton"
                text: qsTr("↑  Вверх")
                enabled: dialog.currentPath !== "/"
                onClicked: dialog.goUp()
            }
            // The folder shown; a folder or file path can be typed in (Enter goes there).
            DesignTextField {
                id: pathField
                objectName: "folderPathText"
                Layout.fillWidth: true
                implicitHeight: Theme.buttonHeight
                font.pixelSize: Theme.fontBody
                text: dialog.currentPath
                placeholderText: qsTr("Путь к папке или файлу")
                function go() {
                    const typed = text
                    text = Qt.binding(() => dialog.currentPath)
                    dialog.goToTypedPath(typed)
                }
                // Taken before the end of the edit puts the shown folder back.
                Keys.onReturnPressed: go()
                Keys.onEnterPressed: go()
                onEditingFinished: text = Qt.binding(() => dialog.currentPath)
            }
        }

        // Column captions over the list.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.listIndent
            Layout.rightMargin: Theme.dialogPadding
            spacing: Theme.spacingWide

            Repeater {
                // Translated in the delegate, so that a change of language does not rebuild the row
                // inside its layout (Qt 6.4 lays out freed delegates of a never shown layout).
                model: [QT_TR_NOOP("Имя"), QT_TR_NOOP("Размер"), QT_TR_NOOP("Изменён")]

                Text {
                    required property int index
                    required property string modelData
                    Layout.fillWidth: index === 0
                    Layout.preferredWidth: [1, 110, 170][index]
                    text: qsTr(modelData)
                    color: Theme.faintText
                    font.pixelSize: Theme.fontSmall
                    font.letterSpacing: 1
                    horizontalAlignment: index === 1 ? Text.AlignRight : Text.AlignLeft
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12
            color: Theme.inset
            border.color: Theme.frame

            ListView {
                id: fileList
                objectName: "fileList"
                anchors.fill: parent
                anchors.margins: Theme.spacingTight
                clip: true
                model: folderModel
                currentIndex: -1
                keyNavigationEnabled: true
                highlightMoveDuration: 0
                boundsBehavior: Flickable.StopAtBounds

                Keys.onReturnPressed: dialog.activate(currentIndex)
                Keys.onEnterPressed: dialog.activate(currentIndex)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Backspace) {
                        dialog.goUp()
                        event.accepted = true
                    }
                }

                ScrollBar.vertical: ScrollBar { }

                delegate: ItemDelegate {
                    id: entry

                    required property int index
                    required property string fileName
                    required property bool fileIsDir
                    required property var fileSize
                    required property var fileModified

                    objectName: "fileEntry_" + fileName
                    width: ListView.view.width - 12
                    height: 48
                    leftPadding: Theme.spacingParagraph
                    rightPadding: Theme.spacingParagraph
                    highlighted: ListView.isCurrentItem
                    font.pixelSize: Theme.fontTitle

                    onClicked: {
                        fileList.currentIndex = index
                        fileList.forceActiveFocus()
                        if (!fileIsDir)
                            nameField.text = fileName
                    }
                    onDoubleClicked: dialog.activate(index)

                    contentItem: RowLayout {
                        spacing: Theme.spacingWide

                        // A small drawn folder or sheet, so no icon font is needed.
                        Item {
                            Layout.preferredWidth: 26
                            Layout.preferredHeight: 22

                            Rectangle {
                                visible: entry.fileIsDir
                                x: 0
                                y: 0
                                width: 11
                                height: 6
                                radius: 2
                                color: Theme.accent
                            }
                            Rectangle {
                                visible: entry.fileIsDir
                                y: 3
                                width: 26
                                height: 19
                                radius: 3
                                color: Theme.accent
                            }
                            Rectangle {
                                visible: !entry.fileIsDir
                                x: 5
                                width: 17
                                height: 22
                                radius: 2
                                color: Theme.surface
                                border.color: Theme.faintText
                                border.width: 1.5
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: entry.fileName
                            font: entry.font
                            color: entry.highlighted ? Theme.accentText : Theme.text
                            elide: Text.ElideMiddle
                            verticalAlignment: Text.AlignVCenter
                        }
                        Text {
                            Layout.preferredWidth: 110
                            text: entry.fileIsDir ? "" : dialog.formatSize(Number(entry.fileSize))
                            color: Theme.mutedText
                            font.pixelSize: Theme.fontSecondary
                            horizontalAlignment: Text.AlignRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        Text {
                            Layout.preferredWidth: 170
                            text: Qt.formatDateTime(entry.fileModified, "dd.MM.yyyy HH:mm")
                            color: Theme.mutedText
                            font.pixelSize: Theme.fontSecondary
                            verticalAlignment: Text.AlignVCenter
                        }
                    }

                    background: Rectangle {
                        radius: 8
                        color: entry.highlighted ? Theme.entrySelected : entry.hovered ? Theme.entryHover : "transparent"
                    }
                }

                Text {
                    anchors.centerIn: parent
                    visible: fileList.count === 0 && folderModel.status === FolderListModel.Ready
                    text: qsTr("Папка пуста")
                    color: Theme.faintText
                    font.pixelSize: Theme.fontBody
                }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: Theme.spacingWide
            rowSpacing: Theme.spacingParagraph

            Label {
                text: qsTr("Имя файла")
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
            }
            DesignTextField {
                id: nameField
                objectName: "fileNameField"
                Layout.fillWidth: true
                font.pixelSize: Theme.fontTitle
                onTextEdited: nameMessage.text = ""
                onAccepted: dialog.acceptInput()
            }
            Item {
                visible: nameMessage.text.length > 0
                implicitWidth: 1
            }
            Text {
                id: nameMessage
                objectName: "fileNameMessage"
                visible: text.length > 0
                Layout.fillWidth: true
                color: Theme.errorText
                font.pixelSize: Theme.fontSecondary
                wrapMode: Text.WordWrap
            }
            Label {
                text: qsTr("Тип файлов")
                color: Theme.mutedText
                font.pixelSize: Theme.fontBody
            }
            DesignComboBox {
                id: filterBox
                objectName: "fileFilterBox"
                Layout.fillWidth: true
                model: dialog.nameFilters
            }
        }
    }

    footer: RowLayout {
        spacing: Theme.spacing
        Item { Layout.fillWidth: true }
        DesignButton {
            Layout.bottomMargin: Theme.dialogFooterMargin
            text: qsTr("Отмена")
            onClicked: dialog.reject()
        }
        DesignButton {
            objectName: "fileAcceptButton"
            Layout.bottomMargin: Theme.dialogFooterMargin
            Layout.rightMargin: Theme.dialogPadding
            text: dialog.acceptLabel
            highlighted: true
            enabled: nameField.text.trim().length > 0 || (!dialog.saveMode && dialog.fileChosen)
            onClicked: dialog.acceptInput()
        }
    }

    DesignDialog {
        id: overwriteDialog
        title: qsTr("Заменить существующий файл?")
        modal: true
        width: 560
        anchors.centerIn: T.Overlay.overlay
        onAccepted: dialog.accept()

        Text {
            width: overwriteDialog ? overwriteDialog.availableWidth : 0
            text: qsTr("Файл «%1» уже есть в этой папке. Прежнее содержимое будет потеряно.")
                  .arg(dialog.baseName(dialog.localPath(dialog.selectedFile)))
            color: Theme.mutedText
            font.pixelSize: Theme.fontTitle
            wrapMode: Text.WordWrap
        }

        footer: RowLayout {
            spacing: Theme.spacing
            Item { Layout.fillWidth: true }
            DesignButton {
                Layout.bottomMargin: Theme.dialogFooterMargin
                text: qsTr("Отмена")
                onClicked: overwriteDialog.reject()
            }
            DesignButton {
                Layout.bottomMargin: Theme.dialogFooterMargin
                Layout.rightMargin: Theme.dialogPadding
                text: qsTr("Заменить")
                onClicked: overwriteDialog.accept()
            }
        }
    }
}
