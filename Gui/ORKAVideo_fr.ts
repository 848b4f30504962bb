<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="de_DE">
<context>
    <name>MainWindow</name>
    <message>
        <source>Verhalten bei Schuss</source>
        <translation>Lors d&apos;un tir</translation>
    </message>
    <message>
        <source>Video weiter abspielen (Auswertung am Ende)</source>
        <translation>Continuer la vidéo (évaluation à la fin)</translation>
    </message>
    <message>
        <source>Video pausieren</source>
        <translation>Mettre la vidéo en pause</translation>
    </message>
    <message>
        <source>Pausiertes Video</source>
        <translation>Vidéo en pause</translation>
    </message>
    <message>
        <source>automatisch Fortsetzten nach:</source>
        <translation>reprendre automatiquement après :</translation>
    </message>
    <message>
        <source>Fortsetzten durch Schuss ins Bild</source>
        <translation>reprendre par un tir dans l&apos;image</translation>
    </message>
    <message>
        <source>Am Anfang eines Videos</source>
        <translation>Au début d&apos;une vidéo</translation>
    </message>
    <message>
        <source>Direkt abspielen</source>
        <translation>Lire directement</translation>
    </message>
    <message>
        <source>Countdown</source>
        <translation>Compte à rebours</translation>
    </message>
    <message>
        <source>warten auf Schuss ins Bild</source>
        <translation>attendre un tir dans l&apos;image</translation>
    </message>
    <message>
        <source>Ziele</source>
        <translation>Cibles</translation>
    </message>
    <message>
        <source>Entfernung</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Verzögerung:</source>
        <translation>Retard :</translation>
    </message>
    <message>
        <source>Trefferliste leeren</source>
        <translation>Vider la liste des impacts</translation>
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
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Schiessen um zu fortzusetzen</source>
        <translation>Tirez pour continuer</translation>
    </message>
    <message>
        <source>Schiessen um zu starten</source>
        <translation>Tirez pour commencer</translation>
    </message>
    <message>
        <source>NewWeapon</source>
        <translation>Nouvelle arme</translation>
    </message>
    <message>
        <source>DeleteWeapon</source>
        <translation>Supprimer l&apos;arme</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Décalage</translation>
    </message>
    <message>
        <source>Offset Horizontal</source>
        <translation>Décalage horizontal</translation>
    </message>
    <message>
        <source>Offset Vertikal</source>
        <translation>Décalage vertical</translation>
    </message>
    <message>
        <source>Mündungsgeschwindigkeit</source>
        <translation>Vitesse initiale</translation>
    </message>
    <message>
        <source> m/s</source>
        <translation> m/s</translation>
    </message>
    <message>
        <source>Schüsse Löschen</source>
        <translation>Effacer les tirs</translation>
    </message>
    <message>
        <source>Weapon %1</source>
        <translation>Arme %1</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Weapons</source>
        <translation>Armes</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Lecteur</translation>
    </message>
    <message>
        <source>FPS:</source>
        <translation>IPS :</translation>
    </message>
    <message>
        <source>Darstellung</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Farbe</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>S/W</source>
        <translation>N/B</translation>
    </message>
    <message>
        <source>Revar</source>
        <translation>Revar</translation>
    </message>
    <message>
        <source>Treiber</source>
        <translation>Pilote</translation>
    </message>
    <message>
        <source>Treiberfenster</source>
        <translation>Fenêtre du pilote</translation>
    </message>
    <message>
        <source>Helligkeit</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Belichtung</source>
        <translation>Exposition</translation>
    </message>
    <message>
        <source>Automatisch Kalibrieren</source>
        <translation>Calibrage automatique</translation>
    </message>
    <message>
        <source>Helligkeitsschwelle</source>
        <translation>Seuil de luminosité</translation>
    </message>
    <message>
        <source>Kameraverzögerung</source>
        <translation>Retard de la caméra</translation>
    </message>
    <message>
        <source>Schusserkennung</source>
        <translation>Détection des tirs</translation>
    </message>
    <message>
        <source>min Size</source>
        <translation>taille min</translation>
    </message>
    <message>
        <source>max Size</source>
        <translation>taille max</translation>
    </message>
    <message>
        <source>min Dist.</source>
        <translation>dist. min</translation>
    </message>
    <message>
        <source>Defaultwerte</source>
        <translation>Valeurs par défaut</translation>
    </message>
    <message>
        <source>Die Kamera kann nicht aktiviert werden. Mögliche Ursachen:
-Keine Berechtigung für das Videogerät: der Benutzer muss zur Gruppe video gehören.
-Die Kamera wird von einem anderen Programm benutzt: beenden Sie dieses Programm.</source>
        <translation>La caméra ne peut pas être activée. Causes possibles :
-Pas d&apos;autorisation pour le périphérique vidéo : l&apos;utilisateur doit appartenir au groupe video.
-La caméra est utilisée par un autre programme : fermez ce programme.</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <translation>Allemand</translation>
    </message>
    <message>
        <source>Französisch</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>Englisch</source>
        <translation>Anglais</translation>
    </message>
    <message>
        <source>Spanisch</source>
        <translation>Espagnol</translation>
    </message>
    <message>
        <source>Keine aktive Kamera: die automatische Kalibrierung ist nicht möglich.</source>
        <translation>Aucune caméra active : le calibrage automatique est impossible.</translation>
    </message>
    <message>
        <source>Keine aktive Kamera: es gibt kein Treiberfenster.</source>
        <translation>Aucune caméra active : il n&apos;y a pas de fenêtre du pilote.</translation>
    </message>
    <message>
        <source>Die simulierte Kamera hat kein Treiberfenster.</source>
        <translation>La caméra simulée n&apos;a pas de fenêtre du pilote.</translation>
    </message>
    <message>
        <source>Das Treiberfenster kann nicht geöffnet werden: kein Programm für die Kameraeinstellungen (qv4l2 oder v4l2ucp) lässt sich starten.</source>
        <translation>La fenêtre du pilote ne peut pas être ouverte : aucun programme de réglage de la caméra (qv4l2 ou v4l2ucp) ne peut être lancé.</translation>
    </message>
    <message>
        <source>-No Camera-</source>
        <translation>-Aucune caméra-</translation>
    </message>
    <message>
        <source>Die Kamerabibliothek (Revar) wurde nicht gefunden. Kamera und Schusserkennung sind nicht verfügbar.</source>
        <translation>La bibliothèque de caméra (Revar) est introuvable. La caméra et la détection des tirs ne sont pas disponibles.</translation>
    </message>
    <message>
        <source>Die Videobibliothek (Vidora) wurde nicht gefunden. Die Station kann nicht eingerichtet werden.</source>
        <translation>La bibliothèque vidéo (Vidora) est introuvable. La station ne peut pas être configurée.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Die Slideshow-Datei ist Fehlerhaft</source>
        <translation>Le fichier du diaporama est erroné</translation>
    </message>
    <message>
        <source>Fehlermeldung:</source>
        <translation>Message d&apos;erreur :</translation>
    </message>
    <message>
        <source>flip</source>
        <translation>miroir</translation>
    </message>
    <message>
        <source>Start
(Video im Vollbild abspielen)</source>
        <translation>Démarrer
(lire la vidéo en plein écran)</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Lautstärke Schuss</source>
        <translation>Volume du tir</translation>
    </message>
    <message>
        <source>Lautstärke Video</source>
        <translation>Volume de la vidéo</translation>
    </message>
    <message>
        <source>Videoframework</source>
        <translation>Moteur vidéo</translation>
    </message>
    <message>
        <source>+ Bildeffekte (spiegeln)
+ verwendet in Vuvivoz ORKA 1.9</source>
        <translation>+ effets d&apos;image (miroir)
+ utilisé dans Vuvivoz ORKA 1.9</translation>
    </message>
    <message>
        <source>+ Tonwiedergabe
+ verwendet in ORKA Video 1.0</source>
        <translation>+ lecture du son
+ utilisé dans ORKA Video 1.0</translation>
    </message>
    <message>
        <source>Am Ende eines Videos</source>
        <translation>À la fin d&apos;une vidéo</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>nächstes Video Abspielen</source>
        <translation>Lire la vidéo suivante</translation>
    </message>
    <message>
        <source>Trainer-Modus</source>
        <translation>Mode formateur</translation>
    </message>
    <message>
        <source>Trainer Modus starten</source>
        <translation>Démarrer le mode formateur</translation>
    </message>
    <message>
        <source>Ordner</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <source>Element löschen</source>
        <translation>Supprimer l&apos;élément</translation>
    </message>
    <message>
        <source>Liste leeren</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <source>Trainer Modus beenden</source>
        <translation>Quitter le mode formateur</translation>
    </message>
    <message>
        <source>Einstellungsdatei %1 kann nicht gelesen werden: %2</source>
        <translation>Le fichier de paramètres %1 ne peut pas être lu : %2</translation>
    </message>
    <message>
        <source>Einstellungsdatei %1 ist beschädigt und wurde ignoriert (%2).</source>
        <translation>Le fichier de paramètres %1 est endommagé et a été ignoré (%2).</translation>
    </message>
    <message>
        <source>Einstellungen aus %1 geladen; %2 ungültige Werte wurden korrigiert oder übergangen.</source>
        <translation>Paramètres chargés depuis %1 ; %2 valeurs invalides ont été corrigées ou ignorées.</translation>
    </message>
    <message>
        <source>Die Einstellungen konnten nicht gespeichert werden.
%1
%2
Die bisherige Datei ist unverändert.</source>
        <translation>Les paramètres n&apos;ont pas pu être enregistrés.
%1
%2
Le fichier précédent est inchangé.</translation>
    </message>
    <message>
        <source>Einstellungen gespeichert: %1</source>
        <translation>Paramètres enregistrés : %1</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden geändert. Sollen sie vor dem Beenden gespeichert werden?</source>
        <translation>Les paramètres ont été modifiés. Faut-il les enregistrer avant de quitter ?</translation>
    </message>
    <message>
        <source>Die Einstellungen wurden seit dem letzten Laden oder Speichern geändert. Sollen sie vor dem Beenden in %1 gespeichert werden?</source>
        <translation>Les paramètres ont été modifiés depuis le dernier chargement ou enregistrement. Faut-il les enregistrer dans %1 avant de quitter ?</translation>
    </message>
    <message>
        <source>Bericht (PDF)</source>
        <translation>Rapport (PDF)</translation>
    </message>
    <message>
        <source>Tabelle (CSV)</source>
        <translation>Tableau (CSV)</translation>
    </message>
    <message>
        <source>Die Trefferliste ist leer: es gibt nichts zu exportieren.</source>
        <translation>La liste des impacts est vide : il n&apos;y a rien à exporter.</translation>
    </message>
    <message>
        <source>PDF-Dokumente (*.pdf)</source>
        <translation>Documents PDF (*.pdf)</translation>
    </message>
    <message>
        <source>CSV-Tabellen (*.csv)</source>
        <translation>Tableaux CSV (*.csv)</translation>
    </message>
    <message>
        <source>Treffer</source>
        <translation>Impacts</translation>
    </message>
    <message>
        <source>Gespeichert: %1</source>
        <translation>Enregistré : %1</translation>
    </message>
    <message>
        <source>Die Trefferliste ist leer.</source>
        <translation>La liste des impacts est vide.</translation>
    </message>
    <message>
        <source>Die Tabelle %1 wurde nicht geschrieben: %2</source>
        <translation>Le tableau %1 n&apos;a pas été écrit : %2</translation>
    </message>
    <message>
        <source>Der Bericht %1 wurde nicht geschrieben: %2</source>
        <translation>Le rapport %1 n&apos;a pas été écrit : %2</translation>
    </message>
    <message>
        <source>Die PDF-Ausgabe ist fehlgeschlagen.</source>
        <translation>La sortie PDF a échoué.</translation>
    </message>
    <message>
        <source>Trefferbericht</source>
        <translation>Rapport d&apos;impacts</translation>
    </message>
    <message>
        <source>Station: %1  ·  Datum: %2  ·  Treffer: %3</source>
        <translation>Poste : %1  ·  Date : %2  ·  Impacts : %3</translation>
    </message>
    <message>
        <source>Treffer %1: %2</source>
        <translation>Impact %1 : %2</translation>
    </message>
    <message>
        <source>Kein Bildschirmfoto</source>
        <translation>Pas de capture d&apos;écran</translation>
    </message>
    <message>
        <source>Zeit %1</source>
        <translation>Temps %1</translation>
    </message>
    <message>
        <source>Einzelbild %1</source>
        <translation>Image %1</translation>
    </message>
    <message>
        <source>Position %1, %2 von %3 x %4 Pixel</source>
        <translation>Position %1, %2 sur %3 x %4 pixels</translation>
    </message>
    <message>
        <source>Waffe: %1</source>
        <translation>Arme : %1</translation>
    </message>
    <message>
        <source>Entfernung %1 m</source>
        <translation>Distance %1 m</translation>
    </message>
    <message>
        <source>Seite %1 von %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
</context>
</TS>
