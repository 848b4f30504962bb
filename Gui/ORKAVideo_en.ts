<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de_DE">
<context>
    <name>MainWindow</name>
    <message>
        <source>Verhalten bei Schuss</source>
        <translation>On a shot</translation>
    </message>
    <message>
        <source>Video weiter abspielen (Auswertung am Ende)</source>
        <translation>Keep playing the video (review at the end)</translation>
    </message>
    <message>
        <source>Video pausieren</source>
        <translation>Pause the video</translation>
    </message>
    <message>
        <source>Pausiertes Video</source>
        <translation>Paused video</translation>
    </message>
    <message>
        <source>automatisch Fortsetzten nach:</source>
        <translation>continue automatically after:</translation>
    </message>
    <message>
        <source>Fortsetzten durch Schuss ins Bild</source>
        <translation>continue with a shot at the picture</translation>
    </message>
    <message>
        <source>Am Anfang eines Videos</source>
        <translation>At the start of a video</translation>
    </message>
    <message>
        <source>Direkt abspielen</source>
        <translation>Play at once</translation>
    </message>
    <message>
        <source>Countdown</source>
        <translation>Countdown</translation>
    </message>
    <message>
        <source>warten auf Schuss ins Bild</source>
        <translation>wait for a shot at the picture</translation>
    </message>
    <message>
        <source>Ziele</source>
        <translation>Targets</translation>
    </message>
    <message>
        <source>Entfernung</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Verzögerung:</source>
        <translation>Delay:</translation>
    </message>
    <message>
        <source>Trefferliste leeren</source>
        <translation>Clear hit list</translation>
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
        <translation>Ready</translation>
    </message>
    <message>
        <source>Schiessen um zu fortzusetzen</source>
        <translation>Shoot to continue</translation>
    </message>
    <message>
        <source>Schiessen um zu starten</source>
        <translation>Shoot to start</translation>
    </message>
    <message>
        <source>NewWeapon</source>
        <translation>New weapon</translation>
    </message>
    <message>
        <source>DeleteWeapon</source>
        <translation>Delete weapon</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>Offset Horizontal</source>
        <translation>Horizontal offset</translation>
    </message>
    <message>
        <source>Offset Vertikal</source>
        <translation>Vertical offset</translation>
    </message>
    <message>
        <source>Mündungsgeschwindigkeit</source>
        <translation>Muzzle velocity</translation>
    </message>
    <message>
        <source> m/s</source>
        <translation> m/s</translation>
    </message>
    <message>
        <source>Schüsse Löschen</source>
        <translation>Clear shots</translation>
    </message>
    <message>
        <source>Weapon %1</source>
        <translation>Weapon %1</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Weapons</source>
        <translation>Weapons</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files</translation>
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
        <translation>Display</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>S/W</source>
        <translation>B/W</translation>
    </message>
    <message>
        <source>Revar</source>
        <translation>Revar</translation>
    </message>
    <message>
        <source>Treiber</source>
        <translation>Driver</translation>
    </message>
    <message>
        <source>Treiberfenster</source>
        <translation>Driver window</translation>
    </message>
    <message>
        <source>Helligkeit</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Belichtung</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>Automatisch Kalibrieren</source>
        <translation>Calibrate automatically</translation>
    </message>
    <message>
        <source>Helligkeitsschwelle</source>
        <translation>Brightness threshold</translation>
    </message>
    <message>
        <source>Kameraverzögerung</source>
        <translation>Camera delay</translation>
    </message>
    <message>
        <source>Schusserkennung</source>
        <translation>Shot detection</translation>
    </message>
    <message>
        <source>min Size</source>
        <translation>min size</translation>
    </message>
    <message>
        <source>max Size</source>
        <translation>max size</translation>
    </message>
    <message>
        <source>min Dist.</source>
        <translation>min dist.</translation>
    </message>
    <message>
        <source>Defaultwerte</source>
        <translation>Default values</translation>
    </message>
    <message>
        <source>Die Kamera kann nicht aktiviert werden. Mögliche Ursachen:
-Keine Berechtigung für das Videogerät: der Benutzer muss zur Gruppe video gehören.
-Die Kamera wird von einem anderen Programm benutzt: beenden Sie dieses Programm.</source>
        <translation>The camera cannot be activated. Possible causes:
-No permission to the video device: the user must belong to the group video.
-The camera is in use by another program: close that program.</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <translation>German</translation>
    </message>
    <message>
        <source>Französisch</source>
        <translation>French</translation>
    </message>
    <message>
        <source>Englisch</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Spanisch</source>
        <translation>Spanish</translation>
    </message>
    <message>
        <source>Keine aktive Kamera: die automatische Kalibrierung ist nicht möglich.</source>
        <translation>No active camera: automatic calibration is not possible.</translation>
    </message>
    <message>
        <source>Keine aktive Kamera: es gibt kein Treiberfenster.</source>
        <translation>No active camera: there is no driver window.</translation>
    </message>
    <message>
        <source>Die simulierte Kamera hat kein Treiberfenster.</source>
        <translation>The simulated camera has no driver window.</translation>
    </message>
    <message>
        <source>Das Treiberfenster kann nicht geöffnet werden: kein Programm für die Kameraeinstellungen (qv4l2 oder v4l2ucp) lässt sich starten.</source>
        <translation>The driver window cannot be opened: no program for the camera settings (qv4l2 or v4l2ucp) can be started.</translation>
    </message>
    <message>
        <source>-No Camera-</source>
        <translation>-No Camera-</translation>
    </message>
    <message>
        <source>Die Kamerabibliothek (Revar) wurde nicht gefunden. Kamera und Schusserkennung sind nicht verfügbar.</source>
        <translation>The camera library (Revar) was not found. Camera and shot detection are not available.</translation>
    </message>
    <message>
        <source>Die Videobibliothek (Vidora) wurde nicht gefunden. Die Station kann nicht eingerichtet werden.</source>
        <translation>The video library (Vidora) was not found. The station cannot be set up.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Die Slideshow-Datei ist Fehlerhaft</source>
        <translation>The slideshow-file is erroneous</translation>
    </message>
    <message>
        <source>Fehlermeldung:</source>
        <translation>Error message:</translation>
    </message>
    <message>
        <source>flip</source>
        <translation>flip</translation>
    </message>
    <message>
        <source>Start
(Video im Vollbild abspielen)</source>
        <translation>Start
(play video full screen)</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Lautstärke Schuss</source>
        <translation>Shot volume</translation>
    </message>
    <message>
        <source>Lautstärke Video</source>
        <translation>Video volume</translation>
    </message>
    <message>
        <source>Videoframework</source>
        <translation>Video framework</translation>
    </message>
    <message>
        <source>+ Bildeffekte (spiegeln)
+ verwendet in Vuvivoz ORKA 1.9</source>
        <translation>+ picture effects (mirror)
+ used in Vuvivoz ORKA 1.9</translation>
    </message>
    <message>
        <source>+ Tonwiedergabe
+ verwendet in ORKA Video 1.0</source>
        <translation>+ sound playback
+ used in ORKA Video 1.0</translation>
    </message>
    <message>
        <source>Am Ende eines Videos</source>
        <translation>At the end of a video</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>nächstes Video Abspielen</source>
        <translation>Play next video</translation>
    </message>
    <message>
        <source>Trainer-Modus</source>
        <translation>Trainer mode</translation>
    </message>
    <message>
        <source>Trainer Modus starten</source>
        <translation>Start trainer mode</translation>
    </message>
    <message>
        <source>Ordner</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>Element löschen</source>
        <translation>Delete item</translation>
    </message>
    <message>
        <source>Liste leeren</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>Trainer Modus beenden</source>
        <translation>Stop trainer mode</translation>
    </message>
    <message>
        <source>Einstellungsdatei %1 kann nicht gelesen werden: %2</source>
        <translation>Settings file %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Einstellungsdatei %1 ist beschädigt und wurde ignoriert (%2).</source>
        <translation>Settings file %1 is damaged and was ignored (%2).</translation>
    </message>
    <message>
        <source>Einstellungen aus %1 geladen; %2 ungültige Werte wurden korrigiert oder übergangen.</source>
        <translation>Settings loaded from %1; %2 invalid values were corrected or skipped.</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden.
%1
%2
Die bisherige Datei ist unverändert.</source>
        <translation>The settings could not be saved.
%1
%2
The previous file is unchanged.</translation>
    </message>
    <message>
        <source>Einstellungen gespeichert: %1</source>
        <translation>Settings saved: %1</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden geändert. Sollen sie vor dem Beenden gespeichert werden?</source>
        <translation>The settings have changed. Save them before exiting?</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden seit dem letzten Laden oder Speichern geändert. Sollen sie vor dem Beenden in %1 gespeichert werden?</source>
        <translation>The settings have changed since they were last loaded or saved. Save them to %1 before exiting?</translation>
    </message>
    <message>
        <source>Bericht (PDF)</source>
        <translation>Report (PDF)</translation>
    </message>
    <message>
        <source>Tabelle (CSV)</source>
        <translation>Table (CSV)</translation>
    </message>
    <message>
        <source>Die Trefferliste ist leer: es gibt nichts zu exportieren.</source>
        <translation>The hit list is empty: there is nothing to export.</translation>
    </message>
    <message>
        <source>PDF-Dokumente (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>CSV-Tabellen (*.csv)</source>
        <translation>CSV tables (*.csv)</translation>
    </message>
    <message>
        <source>Treffer</source>
        <translation>Hits</translation>
    </message>
    <message>
        <source>Gespeichert: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>Die Trefferliste ist leer.</source>
        <translation>The hit list is empty.</translation>
    </message>
    <message>
        <source>Die Tabelle %1 wurde nicht geschrieben: %2</source>
        <translation>The table %1 was not written: %2</translation>
    </message>
    <message>
        <source>Der Bericht %1 wurde nicht geschrieben: %2</source>
        <translation>The report %1 was not written: %2</translation>
    </message>
    <message>
        <source>Die PDF-Ausgabe ist fehlgeschlagen.</source>
        <translation>The PDF output failed.</translation>
    </message>
    <message>
        <source>Trefferbericht</source>
        <translation>Hit report</translation>
    </message>
    <message>
        <source>Station: %1  ·  Datum: %2  ·  Treffer: %3</source>
        <translation>Station: %1  ·  Date: %2  ·  Hits: %3</translation>
    </message>
    <message>
        <source>Treffer %1: %2</source>
        <translation>Hit %1: %2</translation>
    </message>
    <message>
        <source>Kein Bildschirmfoto</source>
        <translation>No screen grab</translation>
    </message>
    <message>
        <source>Zeit %1</source>
        <translation>Time %1</translation>
    </message>
    <message>
        <source>Einzelbild %1</source>
        <translation>Frame %1</translation>
    </message>
    <message>
        <source>Position %1, %2 von %3 x %4 Pixel</source>
        <translation>Position %1, %2 of %3 x %4 pixels</translation>
    </message>
    <message>
        <source>Waffe: %1</source>
        <translation>Weapon: %1</translation>
    </message>
    <message>
        <source>Entfernung %1 m</source>
        <translation>Distance %1 m</translation>
    </message>
    <message>
        <source>Seite %1 von %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
</TS>
