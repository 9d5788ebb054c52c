#pragma once
#include <QWidget>

class QTreeWidget;

namespace velar {

struct FileGeneralInfo;

/// The General page of the File Properties sheet: a list of "Properties" and their
/// "Information", filled once from what the caller knows of the file.
class CFilePropertiesGeneral : public QWidget {
    Q_OBJECT
public:
    CFilePropertiesGeneral(const FileGeneralInfo& info, QWidget* parent = nullptr);
    QTreeWidget* List() const { return m_list; }
    /// The information of a row by its property text; empty when there is no such row.
    QString Value(const QString& property) const;

private:
    QTreeWidget* m_list;
};

} // namespace velar
