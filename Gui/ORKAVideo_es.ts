<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="de_DE">
<context>
    <name>MainWindow</name>
    <message>
        <source>Verhalten bei Schuss</source>
        <translation>Al disparar</translation>
    </message>
    <message>
        <source>Video weiter abspielen (Auswertung am Ende)</source>
        <translation>Seguir reproduciendo el vídeo (evaluación al final)</translation>
    </message>
    <message>
        <source>Video pausieren</source>
        <translation>Pausar el vídeo</translation>
    </message>
    <message>
        <source>Pausiertes Video</source>
        <translation>Vídeo en pausa</translation>
    </message>
    <message>
        <source>automatisch Fortsetzten nach:</source>
        <translation>continuar automáticamente tras:</translation>
    </message>
    <message>
        <source>Fortsetzten durch Schuss ins Bild</source>
        <translation>continuar con un disparo a la imagen</translation>
    </message>
    <message>
        <source>Am Anfang eines Videos</source>
        <translation>Al inicio de un vídeo</translation>
    </message>
    <message>
        <source>Direkt abspielen</source>
        <translation>Reproducir directamente</translation>
    </message>
    <message>
        <source>Countdown</source>
        <translation>Cuenta atrás</translation>
    </message>
    <message>
        <source>warten auf Schuss ins Bild</source>
        <translation>esperar un disparo a la imagen</translation>
    </message>
    <message>
        <source>Ziele</source>
        <translation>Blancos</translation>
    </message>
    <message>
        <source>Entfernung</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Verzögerung:</source>
        <translation>Retardo:</translation>
    </message>
    <message>
        <source>Trefferliste leeren</source>
        <translation>Vaciar la lista de impactos</translation>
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
        <translation>Listo</translation>
    </message>
    <message>
        <source>Schiessen um zu fortzusetzen</source>
        <translation>Dispare para continuar</translation>
    </message>
    <message>
        <source>Schiessen um zu starten</source>
        <translation>Dispare para empezar</translation>
    </message>
    <message>
        <source>NewWeapon</source>
        <translation>Nueva arma</translation>
    </message>
    <message>
        <source>DeleteWeapon</source>
        <translation>Eliminar arma</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Desviación</translation>
    </message>
    <message>
        <source>Offset Horizontal</source>
        <translation>Desviación horizontal</translation>
    </message>
    <message>
        <source>Offset Vertikal</source>
        <translation>Desviación vertical</translation>
    </message>
    <message>
        <source>Mündungsgeschwindigkeit</source>
        <translation>Velocidad en boca</translation>
    </message>
    <message>
        <source> m/s</source>
        <translation> m/s</translation>
    </message>
    <message>
        <source>Schüsse Löschen</source>
        <translation>Borrar disparos</translation>
    </message>
    <message>
        <source>Weapon %1</source>
        <translation>Arma %1</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Weapons</source>
        <translation>Armas</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Reproductor</translation>
    </message>
    <message>
        <source>FPS:</source>
        <translation>FPS:</translation>
    </message>
    <message>
        <source>Darstellung</source>
        <translation>Visualización</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>S/W</source>
        <translation>B/N</translation>
    </message>
    <message>
        <source>Revar</source>
        <translation>Revar</translation>
    </message>
    <message>
        <source>Treiber</source>
        <translation>Controlador</translation>
    </message>
    <message>
        <source>Treiberfenster</source>
        <translation>Ventana del controlador</translation>
    </message>
    <message>
        <source>Helligkeit</source>
        <translation>Brillo</translation>
    </message>
    <message>
        <source>Belichtung</source>
        <translation>Exposición</translation>
    </message>
    <message>
        <source>Automatisch Kalibrieren</source>
        <translation>Calibrar automáticamente</translation>
    </message>
    <message>
        <source>Helligkeitsschwelle</source>
        <translation>Umbral de brillo</translation>
    </message>
    <message>
        <source>Kameraverzögerung</source>
        <translation>Retardo de la cámara</translation>
    </message>
    <message>
        <source>Schusserkennung</source>
        <translation>Detección de disparos</translation>
    </message>
    <message>
        <source>min Size</source>
        <translation>tamaño mín.</translation>
    </message>
    <message>
        <source>max Size</source>
        <translation>tamaño máx.</translation>
    </message>
    <message>
        <source>min Dist.</source>
        <translation>dist. mín.</translation>
    </message>
    <message>
        <source>Defaultwerte</source>
        <translation>Valores predeterminados</translation>
    </message>
    <message>
        <source>Die Kamera kann nicht aktiviert werden. Mögliche Ursachen:
-Keine Berechtigung für das Videogerät: der Benutzer muss zur Gruppe video gehören.
-Die Kamera wird von einem anderen Programm benutzt: beenden Sie dieses Programm.</source>
        <translation>No se puede activar la cámara. Causas posibles:
-Sin permiso para el dispositivo de vídeo: el usuario debe pertenecer al grupo video.
-La cámara está siendo usada por otro programa: cierre ese programa.</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <translation>Alemán</translation>
    </message>
    <message>
        <source>Französisch</source>
        <translation>Francés</translation>
    </message>
    <message>
        <source>Englisch</source>
        <translation>Inglés</translation>
    </message>
    <message>
        <source>Spanisch</source>
        <translation>Español</translation>
    </message>
    <message>
        <source>Keine aktive Kamera: die automatische Kalibrierung ist nicht möglich.</source>
        <translation>No hay ninguna cámara activa: la calibración automática no es posible.</translation>
    </message>
    <message>
        <source>Keine aktive Kamera: es gibt kein Treiberfenster.</source>
        <translation>No hay ninguna cámara activa: no hay ventana del controlador.</translation>
    </message>
    <message>
        <source>Die simulierte Kamera hat kein Treiberfenster.</source>
        <translation>La cámara simulada no tiene ventana del controlador.</translation>
    </message>
    <message>
        <source>Das Treiberfenster kann nicht geöffnet werden: kein Programm für die Kameraeinstellungen (qv4l2 oder v4l2ucp) lässt sich starten.</source>
        <translation>No se puede abrir la ventana del controlador: no se puede iniciar ningún programa de ajustes de la cámara (qv4l2 o v4l2ucp).</translation>
    </message>
    <message>
        <source>-No Camera-</source>
        <translation>-Sin cámara-</translation>
    </message>
    <message>
        <source>Die Kamerabibliothek (Revar) wurde nicht gefunden. Kamera und Schusserkennung sind nicht verfügbar.</source>
        <translation>No se encontró la biblioteca de la cámara (Revar). La cámara y la detección de disparos no están disponibles.</translation>
    </message>
    <message>
        <source>Die Videobibliothek (Vidora) wurde nicht gefunden. Die Station kann nicht eingerichtet werden.</source>
        <translation>No se encontró la biblioteca de vídeo (Vidora). La estación no se puede configurar.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Die Slideshow-Datei ist Fehlerhaft</source>
        <translation>El archivo de diapositivas es defectuoso</translation>
    </message>
    <message>
        <source>Fehlermeldung:</source>
        <translation>Mensaje de error:</translation>
    </message>
    <message>
        <source>flip</source>
        <translation>espejo</translation>
    </message>
    <message>
        <source>Start
(Video im Vollbild abspielen)</source>
        <translation>Iniciar
(reproducir vídeo a pantalla completa)</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sonido</translation>
    </message>
    <message>
        <source>Lautstärke Schuss</source>
        <translation>Volumen del disparo</translation>
    </message>
    <message>
        <source>Lautstärke Video</source>
        <translation>Volumen del vídeo</translation>
    </message>
    <message>
        <source>Videoframework</source>
        <translation>Motor de vídeo</translation>
    </message>
    <message>
        <source>+ Bildeffekte (spiegeln)
+ verwendet in Vuvivoz ORKA 1.9</source>
        <translation>+ efectos de imagen (espejo)
+ usado en Vuvivoz ORKA 1.9</translation>
    </message>
    <message>
        <source>+ Tonwiedergabe
+ verwendet in ORKA Video 1.0</source>
        <translation>+ reproducción de sonido
+ usado en ORKA Video 1.0</translation>
    </message>
    <message>
        <source>Am Ende eines Videos</source>
        <translation>Al final de un vídeo</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>nächstes Video Abspielen</source>
        <translation>Reproducir el siguiente vídeo</translation>
    </message>
    <message>
        <source>Trainer-Modus</source>
        <translation>Modo instructor</translation>
    </message>
    <message>
        <source>Trainer Modus starten</source>
        <translation>Iniciar modo instructor</translation>
    </message>
    <message>
        <source>Ordner</source>
        <translation>Carpetas</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Lista de reproducción</translation>
    </message>
    <message>
        <source>Element löschen</source>
        <translation>Eliminar elemento</translation>
    </message>
    <message>
        <source>Liste leeren</source>
        <translation>Vaciar lista</translation>
    </message>
    <message>
        <source>Trainer Modus beenden</source>
        <translation>Salir del modo instructor</translation>
    </message>
    <message>
        <source>Einstellungsdatei %1 kann nicht gelesen werden: %2</source>
        <translation>No se puede leer el archivo de configuración %1: %2</translation>
    </message>
    <message>
        <source>Einstellungsdatei %1 ist beschädigt und wurde ignoriert (%2).</source>
        <translation>El archivo de configuración %1 está dañado y se ha ignorado (%2).</translation>
    </message>
    <message>
        <source>Einstellungen aus %1 geladen; %2 ungültige Werte wurden korrigiert oder übergangen.</source>
        <translation>Configuración cargada de %1; %2 valores no válidos se corrigieron u omitieron.</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden.
%1
%2
Die bisherige Datei ist unverändert.</source>
        <translation>No se pudo guardar la configuración.
%1
%2
El archivo anterior no ha cambiado.</translation>
    </message>
    <message>
        <source>Einstellungen gespeichert: %1</source>
        <translation>Configuración guardada: %1</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden geändert. Sollen sie vor dem Beenden gespeichert werden?</source>
        <translation>La configuración ha cambiado. ¿Guardarla antes de salir?</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden seit dem letzten Laden oder Speichern geändert. Sollen sie vor dem Beenden in %1 gespeichert werden?</source>
        <translation>La configuración ha cambiado desde la última carga o guardado. ¿Guardarla en %1 antes de salir?</translation>
    </message>
    <message>
        <source>Bericht (PDF)</source>
        <translation>Informe (PDF)</translation>
    </message>
    <message>
        <source>Tabelle (CSV)</source>
        <translation>Tabla (CSV)</translation>
    </message>
    <message>
        <source>Die Trefferliste ist leer: es gibt nichts zu exportieren.</source>
        <translation>La lista de impactos está vacía: no hay nada que exportar.</translation>
    </message>
    <message>
        <source>PDF-Dokumente (*.pdf)</source>
        <translation>Documentos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>CSV-Tabellen (*.csv)</source>
        <translation>Tablas CSV (*.csv)</translation>
    </message>
    <message>
        <source>Treffer</source>
        <translation>Impactos</translation>
    </message>
    <message>
        <source>Gespeichert: %1</source>
        <translation>Guardado: %1</translation>
    </message>
    <message>
        <source>Die Trefferliste ist leer.</source>
        <translation>La lista de impactos está vacía.</translation>
    </message>
    <message>
        <source>Die Tabelle %1 wurde nicht geschrieben: %2</source>
        <translation>La tabla %1 no se ha escrito: %2</translation>
    </message>
    <message>
        <source>Der Bericht %1 wurde nicht geschrieben: %2</source>
        <translation>El informe %1 no se ha escrito: %2</translation>
    </message>
    <message>
        <source>Die PDF-Ausgabe ist fehlgeschlagen.</source>
        <translation>La salida PDF ha fallado.</translation>
    </message>
    <message>
        <source>Trefferbericht</source>
        <translation>Informe de impactos</translation>
    </message>
    <message>
        <source>Station: %1  ·  Datum: %2  ·  Treffer: %3</source>
        <translation>Puesto: %1  ·  Fecha: %2  ·  Impactos: %3</translation>
    </message>
    <message>
        <source>Treffer %1: %2</source>
        <translation>Impacto %1: %2</translation>
    </message>
    <message>
        <source>Kein Bildschirmfoto</source>
        <translation>Sin captura de pantalla</translation>
    </message>
    <message>
        <source>Zeit %1</source>
        <translation>Tiempo %1</translation>
    </message>
    <message>
        <source>Einzelbild %1</source>
        <translation>Fotograma %1</translation>
    </message>
    <message>
        <source>Position %1, %2 von %3 x %4 Pixel</source>
        <translation>Posición %1, %2 de %3 x %4 píxeles</translation>
    </message>
    <message>
        <source>Waffe: %1</source>
        <translation>Arma: %1</translation>
    </message>
    <message>
        <source>Entfernung %1 m</source>
        <translation>Distancia %1 m</translation>
    </message>
    <message>
        <source>Seite %1 von %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
</TS>
