#pragma once

#include <QString>

namespace quadlift {

// The sound chosen for a storyboard, kept in the settings under the
// absolute path of its first page (the store's identity): opened again, the
// animatic plays with it. Empty when none was chosen.
QString remembered_sound(const QString& identity);
// An empty path forgets the sound.
void remember_sound(const QString& identity, const QString& path);

}  // namespace quadlift
