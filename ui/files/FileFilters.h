#pragma once
#include <QString>

#include "wave/SoundFile.h"

namespace velar {

/// The file filters of the program's dialogs, built from the table of formats: every format
/// the program opens together, then each format, then all files.
QString SoundFileFilter();
/// The type a filter of SoundFileFilter names alone; Unknown for the others.
SoundFileType SoundFileTypeOfFilter(const QString& filter);
/// The first extension of a type as a file name takes it (".WAV", ".AU", ".AIFF").
QString FirstExtension(SoundFileType type);

} // namespace velar
