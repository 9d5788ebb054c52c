/*
 * Shows a catalogue of sound files, one named field at a time, and edits it through the database
 * object the dialog owns. The combo box holds the field names and the tree holds the rows of the
 * current field. An edit goes to the database first and then the rows are listed again from it, so
 * the tree is never the source of the data. Listing destroys the old rows, so a row pointer must
 * not be used after it. OK records the field and the selected path before the dialog closes, and
 * closing stops the preview.
 */
#include "ui/files/SampleDBDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "document/SoundFileFacts.h"
#include "settings/SettingsWriteReport.h"
#include "settings/UsedFolders.h"
#include "ui/files/ColumnFit.h"
#include "ui/files/FileFilters.h"
#include "ui/files/SoundPreview.h"
#include "ui/prefs/InputStringDialog.h"

namespace velar {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Kept on column 0 beside Qt::UserRole, which holds the full path of the row's file.
constexpr int kMissingRole = Qt::UserRole + 1;

// The object name is the key by which Button() finds the button again, so it must match the string
// used there. Auto-default is off so that Enter in the dialog does not press one of these buttons
// in place of OK.
QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// Where the file dialog of "Add" starts: the folder last used for sounds.
QString StartFolder()
{
    const std::vector<std::string> folders = ReadUsedFolders();
    const QString first = folders.empty() ? QString() : Q(folders.front());
    // A remembered folder can be gone by now, and then the home folder is used.
    return !first.isEmpty() && QFileInfo(first).isDir() ? first : QDir::homePath();
}

} // namespace

CSampleDBDialog::CSampleDBDialog(QWidget* parent, int currentField, CSampleDatabase database)
    : QDialog(parent), m_db(std::move(database)), m_nCurrentField(currentField)
{
    setObjectName(QStringLiteral("SampleDBDialog"));
    setWindowTitle(QStringLiteral("File Sample"));
    m_preview = new CSoundPreview(this);

    auto* fieldGroup = new QGroupBox(QStringLiteral("File Sample Field"), this);
    m_fields = new QComboBox(fieldGroup);
    m_fields->setObjectName(QStringLiteral("FieldBox"));
    auto* fieldRow = new QHBoxLayout(fieldGroup);
    fieldRow->addWidget(m_fields, 1);
    fieldRow->addWidget(MakeButton(QStringLiteral("Add"), "FieldAdd", fieldGroup));
    fieldRow->addWidget(MakeButton(QStringLiteral("Delete"), "FieldDelete", fieldGroup));

    auto* listGroup = new QGroupBox(QStringLiteral("File Sample List"), this);
    m_list = new QTreeWidget(listGroup);
    m_list->setObjectName(QStringLiteral("FileList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Description"), QStringLiteral("Attributes"), QStringLiteral("Data Size")});
    m_list->setMinimumSize(600, 260);
    // The widths add up to the view less its scroll bar. At 600 wide with a bar of 16, q is 150 -
    // 4 = 146 and the columns get 126, 166, 166 and 126, together 584. Integer division can leave
    // a few pixels over.
    KeepColumnsFitted(m_list, [](int width, int scrollBar) {
        const int q = width / 4 - scrollBar / 4;
        return std::vector<int>{q - 20, q + 20, q + 20, q - 20};
    });
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(MakeButton(QStringLiteral("Add"), "FileAdd", listGroup));
    fileButtons->addWidget(MakeButton(QStringLiteral("Delete"), "FileDelete", listGroup));
    fileButtons->addWidget(MakeButton(QStringLiteral("Play"), "FilePlay", listGroup));
    fileButtons->addWidget(MakeButton(QStringLiteral("Stop"), "FileStop", listGroup));
    fileButtons->addWidget(MakeButton(QStringLiteral("Description"), "FileDescription", listGroup));
    fileButtons->addWidget(MakeButton(QStringLiteral("Move..."), "FileMove", listGroup));
    fileButtons->addStretch();
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(m_list);
    listLayout->addLayout(fileButtons);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSampleDBDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSampleDBDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fieldGroup);
    layout->addWidget(listGroup, 1);
    layout->addWidget(buttons);

    // The buttons are looked up by name among the dialog's descendants, so these connections have
    // to come after the groups and their buttons are made.
    connect(Button("FieldAdd"), &QPushButton::clicked, this, &CSampleDBDialog::AddField);
    connect(Button("FieldDelete"), &QPushButton::clicked, this, &CSampleDBDialog::DeleteField);
    // AddFiles is overloaded, and qOverload<> picks the version without arguments, which opens the
    // file dialog.
    connect(Button("FileAdd"), &QPushButton::clicked, this, qOverload<>(&CSampleDBDialog::AddFiles));
    connect(Button("FileDelete"), &QPushButton::clicked, this, &CSampleDBDialog::DeleteFile);
    connect(Button("FilePlay"), &QPushButton::clicked, this, &CSampleDBDialog::PlayFile);
    connect(Button("FileStop"), &QPushButton::clicked, this, &CSampleDBDialog::StopFile);
    connect(Button("FileDescription"), &QPushButton::clicked, this, &CSampleDBDialog::EditDescription);
    connect(Button("FileMove"), &QPushButton::clicked, this, &CSampleDBDialog::MoveFile);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CSampleDBDialog::EditDescription);

    for (const std::string& field : m_db.Fields()) m_fields->addItem(Q(field));
    // An index outside the list falls back to the first field. With no fields at all the box stays
    // at -1, and Field() is then empty.
    m_fields->setCurrentIndex(currentField >= 0 && currentField < m_fields->count() ? currentField : 0);
    ListFiles();
    // Connected after the box is filled, so filling it does not list the files again and again.
    // The first listing is therefore the direct call above.
    connect(m_fields, &QComboBox::currentIndexChanged, this, [this] { ListFiles(); });
}

// The preview is a child object and still exists here. Stopping it also covers a dialog destroyed
// without passing through done().
CSampleDBDialog::~CSampleDBDialog() { m_preview->Stop(); }

QPushButton* CSampleDBDialog::Button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }

// An empty string means that no field is current, and the actions that need a field test for it.
QString CSampleDBDialog::Field() const { return m_fields->currentIndex() >= 0 ? m_fields->currentText() : QString(); }

// The pointer belongs to the tree and lives only until the next ListFiles(), so callers read what
// they need from it first.
QTreeWidgetItem* CSampleDBDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.front();
}

// Rebuilds the tree from the database. With no current field the tree is simply left empty. The
// name in select is compared with the File Name column, and an empty one selects nothing.
void CSampleDBDialog::ListFiles(const QString& select)
{
    m_list->clear();
    if (Field().isEmpty()) return;
    for (const SampleEntry& entry : m_db.Entries(Field().toStdString())) {
        auto* row = new QTreeWidgetItem({Q(entry.name), Q(entry.description), Q(entry.format), Q(entry.size)});
        row->setData(0, Qt::UserRole, Q(entry.path));
        // The flag is stored so that PlayFile() can tell a missing file without asking the
        // database again. It reflects the moment of listing.
        row->setData(0, kMissingRole, entry.missing);
        row->setToolTip(0, Q(entry.path));
        if (entry.missing) {
            // Kept in the catalogue: the file may come back (a drive not mounted).
            row->setToolTip(0, QStringLiteral("Missing: %1").arg(Q(entry.path)));
            for (int c = 0; c < 4; ++c) {
                row->setForeground(c, palette().color(QPalette::Disabled, QPalette::Text));
                QFont font = row->font(c);
                font.setItalic(true);
                row->setFont(c, font);
            }
        }
        m_list->addTopLevelItem(row);
        // The row must already be in the tree, since an item outside it cannot become the current
        // one.
        if (!select.isEmpty() && row->text(0) == select) m_list->setCurrentItem(row);
    }
}

// Writes the whole list in the order of the combo box, so the box has to be changed before this is
// called.
void CSampleDBDialog::WriteFields()
{
    std::vector<std::string> names;
    for (int i = 0; i < m_fields->count(); ++i) names.push_back(m_fields->itemText(i).toStdString());
    m_db.WriteFields(names);
}

void CSampleDBDialog::Refuse(const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Make Sample Database"), Q(text), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("SampleDBMessage"));
    box.exec();
}

void CSampleDBDialog::AddField()
{
    QString name;
    if (!CInputStringDlg::Ask(this, QStringLiteral("Get Sample Field Name"), name)) return;
    name = name.trimmed();
    // The check runs on the trimmed name, the same text that is stored afterwards. An empty answer
    // means that the name is acceptable.
    if (const std::string why = CSampleDatabase::CheckFieldName(name.toStdString()); !why.empty()) {
        Refuse(why);
        return;
    }
    CSettingsWriteReport report;
    const int existing = m_fields->findText(name);
    // A name already in the box is shown instead of being added twice, and nothing is written.
    if (existing >= 0) {
        m_fields->setCurrentIndex(existing);
        return;
    }
    m_fields->addItem(name);
    WriteFields();
    // The new field was appended, so its index is the count less one: after three fields it is 3.
    // Its files are listed through the box's change signal.
    m_fields->setCurrentIndex(m_fields->count() - 1);
}

void CSampleDBDialog::DeleteField()
{
    const int index = m_fields->currentIndex();
    if (index < 0) return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Warning"),
                    QStringLiteral("Command check : Delete \"%1\" Field ?").arg(m_fields->currentText()), QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("DeleteFieldQuestion"));
    if (box.exec() != QMessageBox::Yes) return;
    CSettingsWriteReport report;
    {
        // Removing an item changes the current index, which would list files before the shortened
        // field list is written. The signals are held back for this block, and ListFiles() is
        // called directly once the write is done.
        const QSignalBlocker quiet(m_fields);
        m_fields->removeItem(index);
        // The field before the deleted one becomes current: deleting index 2 shows 1, and deleting
        // 0 shows the new 0. When the last field goes, -1 leaves the box without a current one.
        m_fields->setCurrentIndex(m_fields->count() == 0 ? -1 : std::max(index - 1, 0));
    }
    WriteFields();
    ListFiles();
}

// The description goes in as the starting text and comes back trimmed. A refused text is kept for
// the next round, so the user corrects it rather than typing it again. After Cancel it may hold
// such a refused text, so callers must not store it as it is.
bool CSampleDBDialog::AskDescription(const QString& fileName, QString& description)
{
    for (;;) {
        if (!CInputStringDlg::Ask(this, QStringLiteral("Get File Description - ") + fileName, description)) return false;
        description = description.trimmed();
        const std::string why = CSampleDatabase::CheckDescription(description.toStdString());
        if (why.empty()) return true;
        Refuse(why);
    }
}

void CSampleDBDialog::AddFiles()
{
    if (Field().isEmpty()) return;
    QFileDialog dialog(this, QStringLiteral("Open"), StartFolder(), SoundFileFilter());
    dialog.setObjectName(QStringLiteral("SampleFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) return;
    AddFiles(dialog.selectedFiles());
}

void CSampleDBDialog::AddFiles(const QStringList& paths)
{
    if (Field().isEmpty()) return;
    QString last;
    for (const QString& path : paths) {
        SoundFileFacts facts;
        // A file that cannot be read is reported and skipped, and the remaining ones are still
        // handled.
        if (!QFileInfo(path).isFile() || !ReadSoundFileFacts(path.toStdString(), facts)) {
            Refuse("File load failed");
            continue;
        }
        QString description;
        // Cancel here gives up only the description: the file is still added, with an empty one.
        if (!AskDescription(QFileInfo(path).fileName(), description)) description.clear();
        CSettingsWriteReport report;
        std::string error;
        // The path is made absolute, so the entry does not depend on the working directory. The
        // last file added is remembered for selection. A refusal that carries no error text passes
        // without a message.
        if (m_db.AddFile(Field().toStdString(), QFileInfo(path).absoluteFilePath().toStdString(), description.toStdString(), error))
            last = QFileInfo(path).fileName();
        else if (!error.empty())
            Refuse(error);
    }
    ListFiles(last);
}

// Takes effect without a question, unlike deleting a field. The entry is identified by its field
// and its file name, not by its path.
void CSampleDBDialog::DeleteFile()
{
    const QTreeWidgetItem* row = SelectedRow();
    if (!row || Field().isEmpty()) return;
    CSettingsWriteReport report;
    m_db.RemoveFile(Field().toStdString(), row->text(0).toStdString());
    ListFiles();
}

void CSampleDBDialog::EditDescription()
{
    const QTreeWidgetItem* row = SelectedRow();
    if (!row || Field().isEmpty()) return;
    // Copied out of the row because ListFiles() destroys the row and still needs the name to
    // select its successor.
    const QString name = row->text(0);
    QString description = row->text(1);
    if (!AskDescription(name, description)) return;
    CSettingsWriteReport report;
    m_db.SetDescription(Field().toStdString(), name.toStdString(), description.toStdString());
    ListFiles(name);
}

void CSampleDBDialog::MoveFile()
{
    const QTreeWidgetItem* row = SelectedRow();
    if (!row || Field().isEmpty()) return;
    QStringList others;
    for (int i = 0; i < m_fields->count(); ++i)
        if (i != m_fields->currentIndex()) others << m_fields->itemText(i);
    // With a single field there is nowhere to move the file, so no dialog appears.
    if (others.isEmpty()) return;
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("MoveToField"));
    ask.setWindowTitle(QStringLiteral("Move to Field"));
    ask.setLabelText(QStringLiteral("Move \"%1\" to the field:").arg(row->text(0)));
    ask.setComboBoxItems(others);
    if (ask.exec() != QDialog::Accepted) return;
    CSettingsWriteReport report;
    // The row is read before the listing below deletes it. The field shown stays the same, so the
    // list is reloaded without a selection.
    m_db.MoveFile(Field().toStdString(), ask.textValue().toStdString(), row->text(0).toStdString());
    ListFiles();
}

void CSampleDBDialog::PlayFile()
{
    const QTreeWidgetItem* row = SelectedRow();
    // Without a selected row the path chosen by OK is used. That is empty until accept() has
    // stored one, so before then nothing plays.
    const QString path = row ? row->data(0, Qt::UserRole).toString() : m_chosenPath;
    if (path.isEmpty()) return;
    if (row && row->data(0, kMissingRole).toBool()) {
        // Silence alone would leave the user guessing why.
        m_preview->Stop();
        // Both values are put in by one arg() call, so text inside them is not taken for a
        // placeholder. With two chained calls, a file named "a%2.wav" would have its own %2
        // replaced by the path.
        Refuse(QStringLiteral("%1 is missing: no file is at %2 now.").arg(row->text(0), path).toStdString());
        return;
    }
    m_preview->Play(path);
}

void CSampleDBDialog::StopFile() { m_preview->Stop(); }

void CSampleDBDialog::accept()
{
    // Without fields the index given to the constructor is kept, and Cancel leaves it unchanged
    // too.
    if (m_fields->currentIndex() >= 0) m_nCurrentField = m_fields->currentIndex();
    const QTreeWidgetItem* row = SelectedRow();
    m_chosenPath = row ? row->data(0, Qt::UserRole).toString() : QString();
    // The results are stored first because this call runs done() and closes the dialog.
    QDialog::accept();
}

// Both accept() and reject() end here, so the sound stops whichever way the dialog is closed.
void CSampleDBDialog::done(int result)
{
    m_preview->Stop();
    QDialog::done(result);
}

} // namespace velar
