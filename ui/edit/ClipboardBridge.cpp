/*
 * Puts a QClipboard-backed object in place as the core's wave clipboard and moves wave images
 * between the two. Each dataChanged signal leads to Refresh, which caches whether a wave is
 * present and announces it, so HasWave costs no clipboard query.
 */
#include "ui/edit/ClipboardBridge.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <new>

namespace velar {

// The clipboard in use is remembered before this object replaces it, so the destructor can put it
// back.
CClipboardBridge::CClipboardBridge(QObject* parent) : QObject(parent), m_pPrevious(&WaveClipboard())
{
    SetWaveClipboard(this);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CClipboardBridge::Refresh);
    Refresh();
}

CClipboardBridge::~CClipboardBridge()
{
    // If another clipboard has been installed since, it stays in place.
    if (&WaveClipboard() == this) SetWaveClipboard(m_pPrevious == this ? nullptr : m_pPrevious);
}

const QStringList& CClipboardBridge::WaveTypes()
{
    static const QStringList types = {QStringLiteral("audio/x-wav"), QStringLiteral("audio/wav")};
    return types;
}

bool CClipboardBridge::HoldsWave(const QMimeData* data)
{
    if (!data) return false; // after a clear the platform may hold nothing at all
    for (const QString& type : WaveTypes())
        if (data->hasFormat(type)) return true;
    return false;
}

void CClipboardBridge::Refresh()
{
    m_bHasWave = HoldsWave(QGuiApplication::clipboard()->mimeData());
    emit changed(m_bHasWave);
}

bool CClipboardBridge::SetWaveImage(std::vector<uint8_t> image)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* data = new QMimeData;
    try {
        // Both types share one buffer.
        const QByteArray bytes(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
        // The byte array holds its own copy, so the vector's memory is released before the data is
        // offered.
        image = {};
        for (const QString& type : WaveTypes()) data->setData(type, bytes);
    } catch (const std::bad_alloc&) {
        delete data;
        return false;
    }
    // From here the clipboard owns the object; only the failure path above deletes it.
    clipboard->setMimeData(data);
    // A windowing system that would not let the program own the clipboard has dropped the data.
    return clipboard->mimeData() == data;
}

bool CClipboardBridge::ReadWaveImage(const ImageReader& read)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return false;
    for (const QString& type : WaveTypes()) {
        if (!data->hasFormat(type)) continue;
        const QByteArray bytes = data->data(type);
        // A type that is listed but yields no bytes is passed over for the next one.
        if (bytes.isEmpty()) continue;
        // The bytes are local, so the reader must not keep the pointer after it returns.
        return read(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    }
    return false;
}

} // namespace velar
