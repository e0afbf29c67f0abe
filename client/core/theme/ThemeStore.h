#pragma once

#include "core/storage/KeyValueStore.h"

#include <QObject>
#include <QString>

namespace tamarel::core {

// Dark or light interface, kept under "kelto-theme" as
// {"state":{"isDark":…},"version":0}. Dark when nothing (or nothing readable)
// is stored. The window applies the palette's style sheet on `changed`.
class ThemeStore : public QObject {
    Q_OBJECT
public:
    explicit ThemeStore(KeyValueStore &storage, QObject *parent = nullptr);

    bool isDark() const { return m_isDark; }
    void toggleTheme() { setIsDark(!m_isDark); }
    void setDark() { setIsDark(true); }
    void setLight() { setIsDark(false); }

    // The palette's style sheet in the interface files: "/styles/dark.qss" or "/styles/light.qss".
    QString styleSheetPath() const;

Q_SIGNALS:
    void changed(bool isDark);

private:
    void setIsDark(bool isDark);

    KeyValueStore &m_storage;
    bool m_isDark = true;
};

// The program's theme, kept in the persistent user store.
ThemeStore &themeStore();

} // namespace tamarel::core
