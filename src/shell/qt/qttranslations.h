#pragma once
// Qt's own texts (the file dialog, the edit fields' context menu, standard
// buttons) in Russian like the window's, whatever the user's locale.

namespace tarvel {

// Loads Qt's Russian translations where they are installed: Qt's own folder
// of translations, or "translations" beside the program. Without them Qt's
// texts stay English. Needs the application; lasts as long as it does.
void InstallQtTranslations();

}  // namespace tarvel
