<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="de_DE">
<context>
    <name>MainWindow</name>
    <message>
        <source>Verhalten bei Schuss</source>
        <translation>Verhalten bei Schuss</translation>
    </message>
    <message>
        <source>Video weiter abspielen (Auswertung am Ende)</source>
        <translation>Video weiter abspielen (Auswertung am Ende)</translation>
    </message>
    <message>
        <source>Video pausieren</source>
        <translation>Video pausieren</translation>
    </message>
    <message>
        <source>Pausiertes Video</source>
        <translation>Pausiertes Video</translation>
    </message>
    <message>
        <source>automatisch Fortsetzten nach:</source>
        <translation>automatisch Fortsetzten nach:</translation>
    </message>
    <message>
        <source>Fortsetzten durch Schuss ins Bild</source>
        <translation>Fortsetzten durch Schuss ins Bild</translation>
    </message>
    <message>
        <source>Am Anfang eines Videos</source>
        <translation>Am Anfang eines Videos</translation>
    </message>
    <message>
        <source>Direkt abspielen</source>
        <translation>Direkt abspielen</translation>
    </message>
    <message>
        <source>Countdown</source>
        <translation>Countdown</translation>
    </message>
    <message>
        <source>warten auf Schuss ins Bild</source>
        <translation>warten auf Schuss ins Bild</translation>
    </message>
    <message>
        <source>Ziele</source>
        <translation>Ziele</translation>
    </message>
    <message>
        <source>Entfernung</source>
        <translation>Entfernung</translation>
    </message>
    <message>
        <source>Verzögerung:</source>
        <translation>Verzögerung:</translation>
    </message>
    <message>
        <source>Trefferliste leeren</source>
        <translation>Trefferliste leeren</translation>
    </message>
    <message>
        <source> m</source>
        <translation> m</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>0 ms</source>
        <translation>0 ms</translation>
    </message>
    <message>
        <source>Bereit</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Schiessen um zu fortzusetzen</source>
        <translation>Schiessen um zu fortzusetzen</translation>
    </message>
    <message>
        <source>Schiessen um zu starten</source>
        <translation>Schiessen um zu starten</translation>
    </message>
    <message>
        <source>NewWeapon</source>
        <translation>Neue Waffe</translation>
    </message>
    <message>
        <source>DeleteWeapon</source>
        <translation>Waffe löschen</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>Offset Horizontal</source>
        <translation>Offset Horizontal</translation>
    </message>
    <message>
        <source>Offset Vertikal</source>
        <translation>Offset Vertikal</translation>
    </message>
    <message>
        <source>Mündungsgeschwindigkeit</source>
        <translation>Mündungsgeschwindigkeit</translation>
    </message>
    <message>
        <source> m/s</source>
        <translation> m/s</translation>
    </message>
    <message>
        <source>Schüsse Löschen</source>
        <translation>Schüsse löschen</translation>
    </message>
    <message>
        <source>Weapon %1</source>
        <translation>Weapon %1</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Weapons</source>
        <translation>Waffen</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>FPS:</source>
        <translation>FPS:</translation>
    </message>
    <message>
        <source>Darstellung</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>S/W</source>
        <translation>S/W</translation>
    </message>
    <message>
        <source>Revar</source>
        <translation>Revar</translation>
    </message>
    <message>
        <source>Treiber</source>
        <translation>Treiber</translation>
    </message>
    <message>
        <source>Treiberfenster</source>
        <translation>Treiberfenster</translation>
    </message>
    <message>
        <source>Helligkeit</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Belichtung</source>
        <translation>Belichtung</translation>
    </message>
    <message>
        <source>Automatisch Kalibrieren</source>
        <translation>Automatisch Kalibrieren</translation>
    </message>
    <message>
        <source>Helligkeitsschwelle</source>
        <translation>Helligkeitsschwelle</translation>
    </message>
    <message>
        <source>Kameraverzögerung</source>
        <translation>Kameraverzögerung</translation>
    </message>
    <message>
        <source>Schusserkennung</source>
        <translation>Schusserkennung</translation>
    </message>
    <message>
        <source>min Size</source>
        <translation>min Size</translation>
    </message>
    <message>
        <source>max Size</source>
        <translation>max Size</translation>
    </message>
    <message>
        <source>min Dist.</source>
        <translation>min Dist.</translation>
    </message>
    <message>
        <source>Defaultwerte</source>
        <translation>Defaultwerte</translation>
    </message>
    <message>
        <source>Die Kamera kann nicht aktiviert werden. Mögliche Ursachen:
-Keine Berechtigung für das Videogerät: der Benutzer muss zur Gruppe video gehören.
-Die Kamera wird von einem anderen Programm benutzt: beenden Sie dieses Programm.</source>
        <translation>Die Kamera kann nicht aktiviert werden. Mögliche Ursachen:
-Keine Berechtigung für das Videogerät: der Benutzer muss zur Gruppe video gehören.
-Die Kamera wird von einem anderen Programm benutzt: beenden Sie dieses Programm.</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Französisch</source>
        <translation>Französisch</translation>
    </message>
    <message>
        <source>Englisch</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>Spanisch</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>Keine aktive Kamera: die automatische Kalibrierung ist nicht möglich.</source>
        <translation>Keine aktive Kamera: die automatische Kalibrierung ist nicht möglich.</translation>
    </message>
    <message>
        <source>Keine aktive Kamera: es gibt kein Treiberfenster.</source>
        <translation>Keine aktive Kamera: es gibt kein Treiberfenster.</translation>
    </message>
    <message>
        <source>Die simulierte Kamera hat kein Treiberfenster.</source>
        <translation>Die simulierte Kamera hat kein Treiberfenster.</translation>
    </message>
    <message>
        <source>Das Treiberfenster kann nicht geöffnet werden: kein Programm für die Kameraeinstellungen (qv4l2 oder v4l2ucp) lässt sich starten.</source>
        <translation>Das Treiberfenster kann nicht geöffnet werden: kein Programm für die Kameraeinstellungen (qv4l2 oder v4l2ucp) lässt sich starten.</translation>
    </message>
    <message>
        <source>-No Camera-</source>
        <translation>-No Camera-</translation>
    </message>
    <message>
        <source>Die Kamerabibliothek (Revar) wurde nicht gefunden. Kamera und Schusserkennung sind nicht verfügbar.</source>
        <translation>Die Kamerabibliothek (Revar) wurde nicht gefunden. Kamera und Schusserkennung sind nicht verfügbar.</translation>
    </message>
    <message>
        <source>Die Videobibliothek (Vidora) wurde nicht gefunden. Die Station kann nicht eingerichtet werden.</source>
        <translation>Die Videobibliothek (Vidora) wurde nicht gefunden. Die Station kann nicht eingerichtet werden.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Die Slideshow-Datei ist Fehlerhaft</source>
        <translation>Die Slideshow-Datei ist Fehlerhaft</translation>
    </message>
    <message>
        <source>Fehlermeldung:</source>
        <translation>Fehlermeldung:</translation>
    </message>
    <message>
        <source>flip</source>
        <translation>flip</translation>
    </message>
    <message>
        <source>Start
(Video im Vollbild abspielen)</source>
        <translation>Start
(Video im Vollbild abspielen)</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Lautstärke Schuss</source>
        <translation>Lautstärke Schuss</translation>
    </message>
    <message>
        <source>Lautstärke Video</source>
        <translation>Lautstärke Video</translation>
    </message>
    <message>
        <source>Videoframework</source>
        <translation>Videoframework</translation>
    </message>
    <message>
        <source>+ Bildeffekte (spiegeln)
+ verwendet in Vuvivoz ORKA 1.9</source>
        <translation>+ Bildeffekte (spiegeln)
+ verwendet in Vuvivoz ORKA 1.9</translation>
    </message>
    <message>
        <source>+ Tonwiedergabe
+ verwendet in ORKA Video 1.0</source>
        <translation>+ Tonwiedergabe
+ verwendet in ORKA Video 1.0</translation>
    </message>
    <message>
        <source>Am Ende eines Videos</source>
        <translation>Am Ende eines Videos</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>nächstes Video Abspielen</source>
        <translation>nächstes Video Abspielen</translation>
    </message>
    <message>
        <source>Trainer-Modus</source>
        <translation>Trainer-Modus</translation>
    </message>
    <message>
        <source>Trainer Modus starten</source>
        <translation>Trainer Modus starten</translation>
    </message>
    <message>
        <source>Ordner</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>Element löschen</source>
        <translation>Element löschen</translation>
    </message>
    <message>
        <source>Liste leeren</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Trainer Modus beenden</source>
        <translation>Trainer Modus beenden</translation>
    </message>
    <message>
        <source>Einstellungsdatei %1 kann nicht gelesen werden: %2</source>
        <translation>Einstellungsdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Einstellungsdatei %1 ist beschädigt und wurde ignoriert (%2).</source>
        <translation>Einstellungsdatei %1 ist beschädigt und wurde ignoriert (%2).</translation>
    </message>
    <message>
        <source>Einstellungen aus %1 geladen; %2 ungültige Werte wurden korrigiert oder übergangen.</source>
        <translation>Einstellungen aus %1 geladen; %2 ungültige Werte wurden korrigiert oder übergangen.</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden.
%1
%2
Die bisherige Datei ist unverändert.</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden.
%1
%2
Die bisherige Datei ist unverändert.</translation>
    </message>
    <message>
        <source>Einstellungen gespeichert: %1</source>
        <translation>Einstellungen gespeichert: %1</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden geändert. Sollen sie vor dem Beenden gespeichert werden?</source>
        <translation>Die Einstellungen wurden geändert. Sollen sie vor dem Beenden gespeichert werden?</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden seit dem letzten Laden oder Speichern geändert. Sollen sie vor dem Beenden in %1 gespeichert werden?</source>
        <translation>Die Einstellungen wurden seit dem letzten Laden oder Speichern geändert. Sollen sie vor dem Beenden in %1 gespeichert werden?</translation>
    </message>
    <message>
        <source>Bericht (PDF)</source>
        <translation>Bericht (PDF)</translation>
    </message>
    <message>
        <source>Tabelle (CSV)</source>
        <translation>Tabelle (CSV)</translation>
    </message>
    <message>
        <source>Die Trefferliste ist leer: es gibt nichts zu exportieren.</source>
        <translation>Die Trefferliste ist leer: es gibt nichts zu exportieren.</translation>
    </message>
    <message>
        <source>PDF-Dokumente (*.pdf)</source>
        <translation>PDF-Dokumente (*.pdf)</translation>
    </message>
    <message>
        <source>CSV-Tabellen (*.csv)</source>
        <translation>CSV-Tabellen (*.csv)</translation>
    </message>
    <message>
        <source>Treffer</source>
        <translation>Treffer</translation>
    </message>
    <message>
        <source>Gespeichert: %1</source>
        <translation>Gespeichert: %1</translation>
    </message>
    <message>
        <source>Die Trefferliste ist leer.</source>
        <translation>Die Trefferliste ist leer.</translation>
    </message>
    <message>
        <source>Die Tabelle %1 wurde nicht geschrieben: %2</source>
        <translation>Die Tabelle %1 wurde nicht geschrieben: %2</translation>
    </message>
    <message>
        <source>Der Bericht %1 wurde nicht geschrieben: %2</source>
        <translation>Der Bericht %1 wurde nicht geschrieben: %2</translation>
    </message>
    <message>
        <source>Die PDF-Ausgabe ist fehlgeschlagen.</source>
        <translation>Die PDF-Ausgabe ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Trefferbericht</source>
        <translation>Trefferbericht</translation>
    </message>
    <message>
        <source>Station: %1  ·  Datum: %2  ·  Treffer: %3</source>
        <translation>Station: %1  ·  Datum: %2  ·  Treffer: %3</translation>
    </message>
    <message>
        <source>Treffer %1: %2</source>
        <translation>Treffer %1: %2</translation>
    </message>
    <message>
        <source>Kein Bildschirmfoto</source>
        <translation>Kein Bildschirmfoto</translation>
    </message>
    <message>
        <source>Zeit %1</source>
        <translation>Zeit %1</translation>
    </message>
    <message>
        <source>Einzelbild %1</source>
        <translation>Einzelbild %1</translation>
    </message>
    <message>
        <source>Position %1, %2 von %3 x %4 Pixel</source>
        <translation>Position %1, %2 von %3 x %4 Pixel</translation>
    </message>
    <message>
        <source>Waffe: %1</source>
        <translation>Waffe: %1</translation>
    </message>
    <message>
        <source>Entfernung %1 m</source>
        <translation>Entfernung %1 m</translation>
    </message>
    <message>
        <source>Seite %1 von %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
</context>
</TS>
