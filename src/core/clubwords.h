#pragma once
// Texts of our own beside the word table (they have no number there): the
// club's photo rules as the profile editor names them, and the club address
// setting of the options. Four languages each, like every word.

#include "core/words.h"

namespace talvern::w {
// clang-format off
// The club's photo rules, each named when a photo breaks it (%1 the limit in
// KB; %1x%2 the photo's size).
inline constexpr Word PhotoTooLarge{-1, {"The photo must not be larger than %1 KB!", "Фото должно быть не больше %1 КБ!", "Das Foto darf höchstens %1 KB groß sein!", "La photo ne doit pas dépasser %1 Ko!"}};
inline constexpr Word PhotoNotJpeg{-1, {"The photo must be a JPEG picture (.jpg)!", "Фото должно быть картинкой JPEG (.jpg)!", "Das Foto muss ein JPEG-Bild (.jpg) sein!", "La photo doit être une image JPEG (.jpg)!"}};
inline constexpr Word PhotoNotWhole{-1, {"The photo file must hold one whole JPEG picture and nothing after it!", "Файл фото должен содержать одну целую картинку JPEG и ничего после неё!", "Die Fotodatei muss genau ein vollständiges JPEG-Bild enthalten und nichts danach!", "Le fichier photo doit contenir une seule image JPEG complète et rien après!"}};
inline constexpr Word PhotoDimensions{-1, {"The photo must be exactly 200x250 pixels; this one is %1x%2!", "Фото должно быть ровно 200x250 пикселей, а это %1x%2!", "Das Foto muss genau 200x250 Pixel groß sein, dieses ist %1x%2!", "La photo doit faire exactement 200x250 pixels, celle-ci fait %1x%2!"}};
// The club the game talks to, chosen in the options.
inline constexpr Word ClubAddressButton{-1, {"Club...", "Клуб...", "Club...", "Club..."}};
inline constexpr Word ClubAddressTitle{-1, {"Club address", "Адрес клуба", "Clubadresse", "Adresse du club"}};
inline constexpr Word ClubAddressHelp{-1, {"The address of the club server, for example http://club.example.org:8470/. Leave it empty for the built-in club. It is used from the next start.", "Адрес сервера клуба, например http://club.example.org:8470/. Оставьте пустым для встроенного клуба. Он действует со следующего запуска.", "Die Adresse des Clubservers, zum Beispiel http://club.example.org:8470/. Leer lassen für den eingebauten Club. Sie gilt ab dem nächsten Start.", "L'adresse du serveur du club, par exemple http://club.example.org:8470/. Laissez vide pour le club intégré. Elle s'applique au prochain démarrage."}};
inline constexpr Word ClubAddressInvalid{-1, {"That is not a club address (http://host:port/)!", "Это не адрес клуба (http://хост:порт/)!", "Das ist keine Clubadresse (http://Host:Port/)!", "Ce n'est pas une adresse de club (http://hôte:port/)!"}};
inline constexpr Word ClubAddressNotSaved{-1, {"The club address could not be saved!", "Не удалось сохранить адрес клуба!", "Die Clubadresse konnte nicht gespeichert werden!", "Impossible d'enregistrer l'adresse du club!"}};
inline constexpr Word ClubAddressOverridden{-1, {"This run uses the club given by --club or TALVERN_CLUB_URL; they still win.", "Сейчас используется клуб из --club или TALVERN_CLUB_URL; они по-прежнему главнее.", "Dieser Lauf nutzt den Club aus --club oder TALVERN_CLUB_URL; sie haben weiter Vorrang.", "Cette session utilise le club de --club ou TALVERN_CLUB_URL ; ils restent prioritaires."}};
// clang-format on
} // namespace talvern::w
