<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ScreenshotPortal</name>
    <message>
        <source>The desktop&apos;s screenshot dialog gave no answer within %1 seconds, so nothing was captured. If no dialog appeared, check that xdg-desktop-portal and the portal of your desktop (xdg-desktop-portal-gnome, -kde or -wlr) are installed and running: restart xdg-desktop-portal, or log in again.</source>
        <translation>Der Bildschirmfoto-Dialog der Arbeitsumgebung hat binnen %1 Sekunden nicht geantwortet, daher wurde nichts aufgenommen. Erschien kein Dialog, prüfen Sie, ob xdg-desktop-portal und das Portal Ihrer Arbeitsumgebung (xdg-desktop-portal-gnome, -kde oder -wlr) installiert sind und laufen: starten Sie xdg-desktop-portal neu oder melden Sie sich neu an.</translation>
    </message>
</context>
<context>
    <name>platform::CommandLine</name>
    <message>
        <source>unknown option %1; use -- before a file name that starts with -</source>
        <translation>unbekannte Option %1; setzen Sie -- vor einen Dateinamen, der mit - beginnt</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; names no file on this machine.</source>
        <translation>„%1“ nennt keine Datei auf diesem Rechner.</translation>
    </message>
    <message>
        <source>%1
Version %2

%3

Copyright 2026 Grabwell and Squeezel developers
Free software under the GNU General Public License, version 3 or later.</source>
        <translation>%1
Version %2

%3

Copyright 2026 die Entwickler von Grabwell und Squeezel
Freie Software unter der GNU General Public License, Version 3 oder später.</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Zeigt die Hilfe zu den Befehlszeilenoptionen.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;: no file is opened from the command line.</source>
        <translation>Unerwartetes Argument „%1“: von der Befehlszeile wird keine Datei geöffnet.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;: only one file is opened.</source>
        <translation>Unerwartetes Argument „%1“: nur eine Datei wird geöffnet.</translation>
    </message>
    <message>
        <source>The file name is empty.</source>
        <translation>Der Dateiname ist leer.</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>kann nicht in die Standardausgabe schreiben: %1</translation>
    </message>
    <message>
        <source>write error</source>
        <translation>Schreibfehler</translation>
    </message>
</context>
<context>
    <name>platform::Error</name>
    <message>
        <source>Unexpected error</source>
        <translation>Unerwarteter Fehler</translation>
    </message>
    <message>
        <source>Cannot create a movie without a file name</source>
        <translation>Ohne Dateinamen lässt sich kein Film anlegen</translation>
    </message>
    <message>
        <source>The movie file is already closed</source>
        <translation>Die Filmdatei ist schon geschlossen</translation>
    </message>
    <message>
        <source>The movie file was thrown away</source>
        <translation>Die Filmdatei wurde verworfen</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 lässt sich nicht schreiben: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: the movie is too long</source>
        <translation>%1 lässt sich nicht schreiben: der Film ist zu lang</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Cannot create a file without a name</source>
        <translation>Ohne Namen lässt sich keine Datei anlegen</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 lässt sich nicht anlegen: %2</translation>
    </message>
    <message>
        <source>Cannot create %1: not a regular file</source>
        <translation>%1 lässt sich nicht anlegen: keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>Cannot write %1: the program is ending</source>
        <translation>%1 lässt sich nicht schreiben: das Programm endet</translation>
    </message>
    <message>
        <source>Cannot replace %1: %2</source>
        <translation>%1 lässt sich nicht ersetzen: %2</translation>
    </message>
    <message>
        <source>Cannot create %1: the file is already in place</source>
        <translation>%1 lässt sich nicht anlegen: die Datei ist schon an ihrem Platz</translation>
    </message>
    <message>
        <source>A stream to save is not in the source.</source>
        <translation>Ein zu speichernder Datenstrom ist nicht in der Quelle.</translation>
    </message>
    <message>
        <source>This movie runs at %1 frames per second; an AVI copy can hold at most 1000 without changing its speed. Save it under a name ending in .mov or .nut to keep its speed.</source>
        <translation>Dieser Film läuft mit %1 Bildern pro Sekunde; eine AVI-Kopie fasst höchstens 1000, ohne seine Geschwindigkeit zu ändern. Speichern Sie ihn unter einem Namen mit der Endung .mov oder .nut, um seine Geschwindigkeit zu behalten.</translation>
    </message>
    <message>
        <source>The source&apos;s %1 cannot be copied into an AVI file as it is: %2 Choose a sound format.</source>
        <translation>%1 der Quelle lässt sich nicht unverändert in eine AVI-Datei kopieren: %2 Wählen Sie ein Tonformat.</translation>
    </message>
    <message>
        <source>This FFmpeg lacks the %1 filter a copy of the source&apos;s %2 into an AVI file needs; choose a compressor.</source>
        <translation>Diesem FFmpeg fehlt der Filter %1, den eine Kopie von %2 der Quelle in eine AVI-Datei braucht; wählen Sie einen Kompressor.</translation>
    </message>
    <message>
        <source>Cannot copy the video: %1</source>
        <translation>Das Video lässt sich nicht kopieren: %1</translation>
    </message>
    <message>
        <source>Cannot copy a stream: %1</source>
        <translation>Ein Datenstrom lässt sich nicht kopieren: %1</translation>
    </message>
    <message>
        <source>The compressor %1 is not available.</source>
        <translation>Der Kompressor %1 ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Cannot set up the video: %1</source>
        <translation>Das Video lässt sich nicht einrichten: %1</translation>
    </message>
    <message>
        <source>The sound format chosen is incomplete.</source>
        <translation>Das gewählte Tonformat ist unvollständig.</translation>
    </message>
    <message>
        <source>The sound format %1 cannot be written here.</source>
        <translation>Das Tonformat %1 lässt sich hier nicht schreiben.</translation>
    </message>
    <message>
        <source>The sound format chosen has no channels or no sample rate.</source>
        <translation>Das gewählte Tonformat hat keine Kanäle oder keine Abtastrate.</translation>
    </message>
    <message>
        <source>%1 cannot take %2 samples per second.</source>
        <translation>%1 kann keine %2 Abtastwerte pro Sekunde übernehmen.</translation>
    </message>
    <message>
        <source>%1 cannot compress this sound (%2 Hz, %3 channels): %4</source>
        <translation>%1 kann diesen Ton nicht komprimieren (%2 Hz, %3 Kanäle): %4</translation>
    </message>
    <message>
        <source>Cannot set up the sound: %1</source>
        <translation>Der Ton lässt sich nicht einrichten: %1</translation>
    </message>
    <message>
        <source>The streams to save come from different files.</source>
        <translation>Die zu speichernden Datenströme stammen aus verschiedenen Dateien.</translation>
    </message>
    <message>
        <source>Cannot write %1: a stream starts too late for its header.</source>
        <translation>%1 lässt sich nicht schreiben: ein Datenstrom beginnt zu spät für seinen Kopf.</translation>
    </message>
    <message>
        <source>Cannot write %1: its stream headers could not be completed.</source>
        <translation>%1 lässt sich nicht schreiben: die Köpfe der Datenströme ließen sich nicht vervollständigen.</translation>
    </message>
    <message>
        <source>The source changed while it was being copied.</source>
        <translation>Die Quelle hat sich während des Kopierens geändert.</translation>
    </message>
    <message>
        <source>Only a video stream that is re-compressed can be timed.</source>
        <translation>Nur ein Videostrom, der neu komprimiert wird, lässt sich zeitlich messen.</translation>
    </message>
    <message>
        <source>Nothing to save.</source>
        <translation>Nichts zu speichern.</translation>
    </message>
    <message>
        <source>Nothing to time.</source>
        <translation>Nichts zu messen.</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>%1 has changed since it was opened; open it again.</source>
        <translation>%1 hat sich seit dem Öffnen geändert; öffnen Sie die Datei erneut.</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>%1 lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>%1 is not a movie in a format read here: %2</source>
        <translation>%1 ist kein Film in einem hier lesbaren Format: %2</translation>
    </message>
    <message>
        <source>Cannot convert the source&apos;s pictures.</source>
        <translation>Die Bilder der Quelle lassen sich nicht umwandeln.</translation>
    </message>
    <message>
        <source>Cannot convert the source&apos;s pictures: %1</source>
        <translation>Die Bilder der Quelle lassen sich nicht umwandeln: %1</translation>
    </message>
    <message>
        <source>Cannot copy the sound: %1</source>
        <translation>Der Ton lässt sich nicht kopieren: %1</translation>
    </message>
    <message>
        <source>Out of memory: %1</source>
        <translation>Nicht genügend Arbeitsspeicher: %1</translation>
    </message>
    <message>
        <source>Cannot decode the source: %1</source>
        <translation>Die Quelle lässt sich nicht dekodieren: %1</translation>
    </message>
    <message>
        <source>Cannot compress the video: %1</source>
        <translation>Das Video lässt sich nicht komprimieren: %1</translation>
    </message>
    <message>
        <source>Cannot compress the sound: %1</source>
        <translation>Der Ton lässt sich nicht komprimieren: %1</translation>
    </message>
    <message>
        <source>The source&apos;s pictures jump ahead by more than a minute; it cannot be written at a constant rate.</source>
        <translation>Die Bilder der Quelle springen um mehr als eine Minute vor; sie lässt sich nicht mit gleichmäßiger Rate schreiben.</translation>
    </message>
    <message>
        <source>The first frame cannot be decoded.</source>
        <translation>Das erste Bild lässt sich nicht dekodieren.</translation>
    </message>
    <message>
        <source>Cannot convert the first frame.</source>
        <translation>Das erste Bild lässt sich nicht umwandeln.</translation>
    </message>
    <message>
        <source>Cannot compress the first frame: %1</source>
        <translation>Das erste Bild lässt sich nicht komprimieren: %1</translation>
    </message>
    <message>
        <source>No video stream.</source>
        <translation>Kein Videostrom.</translation>
    </message>
    <message>
        <source>The compressor cannot be started: %1</source>
        <translation>Der Kompressor lässt sich nicht starten: %1</translation>
    </message>
    <message>
        <source>The compressed frame cannot be shown.</source>
        <translation>Das komprimierte Bild lässt sich nicht zeigen.</translation>
    </message>
    <message>
        <source>The compressed frame cannot be shown: %1</source>
        <translation>Das komprimierte Bild lässt sich nicht zeigen: %1</translation>
    </message>
    <message>
        <source>The compressor parameters &quot;%1&quot; cannot be read.</source>
        <translation>Die Kompressorparameter „%1“ lassen sich nicht lesen.</translation>
    </message>
    <message>
        <source>Unknown picture format %1.</source>
        <translation>Unbekanntes Bildformat %1.</translation>
    </message>
    <message>
        <source>There is no decoder for the source&apos;s %1 (%2).</source>
        <translation>Für %1 der Quelle (%2) gibt es keinen Dekoder.</translation>
    </message>
    <message>
        <source>Cannot read the source&apos;s %1: %2</source>
        <translation>%1 der Quelle lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>Cannot decode the source&apos;s %1: %2</source>
        <translation>%1 der Quelle lässt sich nicht dekodieren: %2</translation>
    </message>
    <message>
        <source>Cannot convert the source&apos;s sound: %1</source>
        <translation>Der Ton der Quelle lässt sich nicht umwandeln: %1</translation>
    </message>
    <message>
        <source>Cannot create the folder %1: %2</source>
        <translation>Der Ordner %1 lässt sich nicht anlegen: %2</translation>
    </message>
    <message>
        <source>Cannot create a temporary folder %1: %2</source>
        <translation>Der temporäre Ordner %1 lässt sich nicht anlegen: %2</translation>
    </message>
    <message>
        <source>Cannot create a file in %1: %2</source>
        <translation>In %1 lässt sich keine Datei anlegen: %2</translation>
    </message>
    <message>
        <source>Cannot create a temporary file in %1: %2</source>
        <translation>In %1 lässt sich keine temporäre Datei anlegen: %2</translation>
    </message>
    <message>
        <source>Pictures copied as they are cannot be scaled, cropped or deinterlaced; choose a compressor.</source>
        <translation>Unverändert kopierte Bilder lassen sich nicht skalieren, beschneiden oder vom Zeilensprung befreien; wählen Sie einen Kompressor.</translation>
    </message>
    <message>
        <source>Cannot cut %1: %2</source>
        <translation>%1 lässt sich nicht schneiden: %2</translation>
    </message>
    <message>
        <source>The cut starts after the movie&apos;s end; the movie lasts %1 seconds.</source>
        <translation>Der Schnitt beginnt nach dem Ende des Films; der Film dauert %1 Sekunden.</translation>
    </message>
    <message>
        <source>The cut ends before it starts: its end must come after its start.</source>
        <translation>Der Schnitt endet, bevor er beginnt: sein Ende muss nach seinem Anfang kommen.</translation>
    </message>
    <message>
        <source>The crop takes off more than the pictures hold (%1 x %2).</source>
        <translation>Der Beschnitt nimmt mehr weg, als die Bilder haben (%1 x %2).</translation>
    </message>
    <message>
        <source>No picture of the video could be decoded.</source>
        <translation>Kein Bild des Videos ließ sich dekodieren.</translation>
    </message>
    <message>
        <source>Cannot filter the pictures (%1): %2</source>
        <translation>Die Bilder lassen sich nicht filtern (%1): %2</translation>
    </message>
    <message>
        <source>Cannot filter the pictures: %1</source>
        <translation>Die Bilder lassen sich nicht filtern: %1</translation>
    </message>
</context>
<context>
    <name>platform::FileDialog</name>
    <message>
        <source>%1 already exists. Do you want to replace it?</source>
        <translation>%1 gibt es schon. Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>platform::SavedNotice</name>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
</context>
<context>
    <name>platform::TempFolder</name>
    <message>
        <source>The temporary folder %1 (TMPDIR) cannot be used: %2.</source>
        <translation>Der temporäre Ordner %1 (TMPDIR) ist nicht nutzbar: %2.</translation>
    </message>
    <message>
        <source>Temporary files are kept in /tmp instead.</source>
        <translation>Temporäre Dateien liegen stattdessen in /tmp.</translation>
    </message>
    <message>
        <source>The temporary folder /tmp cannot be used either: %1.</source>
        <translation>Der temporäre Ordner /tmp ist ebenfalls nicht nutzbar: %1.</translation>
    </message>
</context>
<context>
    <name>platform::avi</name>
    <message>
        <source>an AVI file</source>
        <translation>eine AVI-Datei</translation>
    </message>
    <message>
        <source>a Matroska file</source>
        <translation>eine Matroska-Datei</translation>
    </message>
    <message>
        <source>an MP4 file</source>
        <translation>eine MP4-Datei</translation>
    </message>
    <message>
        <source>a WebM file</source>
        <translation>eine WebM-Datei</translation>
    </message>
    <message>
        <source>a file of the kind %1</source>
        <translation>eine Datei der Art %1</translation>
    </message>
    <message>
        <source>%1 cannot hold the source&apos;s %2 as it is.</source>
        <translation>%1 kann %2 der Quelle nicht unverändert aufnehmen.</translation>
    </message>
    <message>
        <source>%1 cannot hold this sound as it is.</source>
        <translation>%1 kann diesen Ton nicht unverändert aufnehmen.</translation>
    </message>
    <message>
        <source>%1 cannot hold %2; choose another compressor, or another kind of file.</source>
        <translation>%1 kann %2 nicht aufnehmen; wählen Sie einen anderen Kompressor oder eine andere Dateiart.</translation>
    </message>
    <message>
        <source>%1 cannot hold the source&apos;s %2 as it is; choose a compressor, or another kind of file.</source>
        <translation>%1 kann %2 der Quelle nicht unverändert aufnehmen; wählen Sie einen Kompressor oder eine andere Dateiart.</translation>
    </message>
</context>
<context>
    <name>platform::avi::AVISaveOptions</name>
    <message>
        <source>%1 cannot hold what this compressor writes; choose another one.</source>
        <translation>%1 kann nicht aufnehmen, was dieser Kompressor schreibt; wählen Sie einen anderen.</translation>
    </message>
    <message>
        <source>1 channel</source>
        <translation>1 Kanal</translation>
    </message>
    <message>
        <source>%1 channels</source>
        <translation>%1 Kanäle</translation>
    </message>
    <message>
        <source>%1: %2, %3</source>
        <translation>%1: %2, %3</translation>
    </message>
    <message>
        <source>%1: %2, %3, %4</source>
        <translation>%1: %2, %3, %4</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Sa&amp;ve as Preset...</source>
        <translation>Als Vorlage s&amp;peichern …</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>&amp;Vorlage:</translation>
    </message>
    <message>
        <source>C&amp;ontainer:</source>
        <translation>C&amp;ontainer:</translation>
    </message>
    <message>
        <source>Sound &amp;track:</source>
        <translation>Ton&amp;spur:</translation>
    </message>
    <message>
        <source>Own settings</source>
        <translation>Eigene Einstellungen</translation>
    </message>
    <message>
        <source>Save as Preset</source>
        <translation>Als Vorlage speichern</translation>
    </message>
    <message>
        <source>Name of the preset:</source>
        <translation>Name der Vorlage:</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Schnitt</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>The beginning</source>
        <translation>Der Anfang</translation>
    </message>
    <message>
        <source>St&amp;art at:</source>
        <translation>Begi&amp;nn bei:</translation>
    </message>
    <message>
        <source>The end</source>
        <translation>Das Ende</translation>
    </message>
    <message>
        <source>E&amp;nd at:</source>
        <translation>E&amp;nde bei:</translation>
    </message>
    <message>
        <source>&amp;Use Only the First</source>
        <translation>Nur den &amp;Anfang nehmen</translation>
    </message>
    <message>
        <source>First seconds:</source>
        <translation>Erste Sekunden:</translation>
    </message>
    <message>
        <source>Pictures copied as they are start at the key frame at or before the start.</source>
        <translation>Unverändert kopierte Bilder beginnen beim Schlüsselbild am oder vor dem Anfang.</translation>
    </message>
    <message>
        <source>The cut must end after its start.</source>
        <translation>Der Schnitt muss nach seinem Anfang enden.</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source> pixels</source>
        <translation> Pixel</translation>
    </message>
    <message>
        <source>Keep the shape</source>
        <translation>Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>by</source>
        <translation>mal</translation>
    </message>
    <message>
        <source>Si&amp;ze:</source>
        <translation>&amp;Größe:</translation>
    </message>
    <message>
        <source>Crop left</source>
        <translation>Links abschneiden</translation>
    </message>
    <message>
        <source>Crop top</source>
        <translation>Oben abschneiden</translation>
    </message>
    <message>
        <source>Crop right</source>
        <translation>Rechts abschneiden</translation>
    </message>
    <message>
        <source>Crop bottom</source>
        <translation>Unten abschneiden</translation>
    </message>
    <message>
        <source>Crop &amp;margins:</source>
        <translation>&amp;Ränder abschneiden:</translation>
    </message>
    <message>
        <source>Crop B&amp;lack Borders</source>
        <translation>Schwarze Ränder a&amp;bschneiden</translation>
    </message>
    <message>
        <source>D&amp;einterlace</source>
        <translation>Z&amp;eilensprung entfernen</translation>
    </message>
    <message>
        <source>The source is marked interlaced.</source>
        <translation>Die Quelle ist als Zeilensprung markiert.</translation>
    </message>
    <message>
        <source>The source is not marked interlaced.</source>
        <translation>Die Quelle ist nicht als Zeilensprung markiert.</translation>
    </message>
    <message>
        <source>Pictures copied as they are cannot be scaled, cropped or deinterlaced; choose a compressor.</source>
        <translation>Unverändert kopierte Bilder lassen sich nicht skalieren, beschneiden oder vom Zeilensprung befreien; wählen Sie einen Kompressor.</translation>
    </message>
    <message>
        <source>The crop takes off more than the pictures hold (%1 x %2).</source>
        <translation>Der Beschnitt nimmt mehr weg, als die Bilder haben (%1 x %2).</translation>
    </message>
    <message>
        <source>No black borders found.</source>
        <translation>Keine schwarzen Ränder gefunden.</translation>
    </message>
    <message>
        <source>The borders cannot be found: %1</source>
        <translation>Die Ränder lassen sich nicht finden: %1</translation>
    </message>
</context>
<context>
    <name>platform::avi::AviOptions</name>
    <message>
        <source>An AVI file cannot keep its sound in time.</source>
        <translation>Eine AVI-Datei kann seinen Ton nicht im Takt halten.</translation>
    </message>
    <message>
        <source>An AVI file has no format tag for it, and readers would time its frames by their bytes.</source>
        <translation>Eine AVI-Datei hat kein Formatkennzeichen dafür, und Leseprogramme würden seine Rahmen nach ihren Bytes takten.</translation>
    </message>
    <message>
        <source>It compresses about 11 pictures a second at 320 × 240 on one core: slower than most movies play.</source>
        <translation>Er komprimiert etwa 11 Bilder pro Sekunde bei 320 × 240 auf einem Kern: langsamer, als die meisten Filme laufen.</translation>
    </message>
    <message>
        <source>It compresses about 2 pictures a second at 320 × 240 on one core: ten seconds of movie take minutes.</source>
        <translation>Er komprimiert etwa 2 Bilder pro Sekunde bei 320 × 240 auf einem Kern: zehn Sekunden Film dauern Minuten.</translation>
    </message>
    <message>
        <source>%1, slow</source>
        <translation>%1, langsam</translation>
    </message>
    <message>
        <source>It does not keep to a data rate: its size follows the pictures alone.</source>
        <translation>Er hält keine Datenrate ein: seine Größe folgt allein den Bildern.</translation>
    </message>
    <message>
        <source>No Recompression</source>
        <translation>Keine Neukomprimierung</translation>
    </message>
    <message>
        <source>Full Frames (Uncompressed)</source>
        <translation>Volle Bilder (unkomprimiert)</translation>
    </message>
    <message>
        <source>PCM %1-bit</source>
        <translation>PCM %1 Bit</translation>
    </message>
    <message>
        <source>It cannot be started at any usual sample rate.</source>
        <translation>Er lässt sich mit keiner üblichen Abtastrate starten.</translation>
    </message>
    <message>
        <source>This FFmpeg has no compressor for it.</source>
        <translation>Dieses FFmpeg hat keinen Kompressor dafür.</translation>
    </message>
    <message>
        <source>It cannot write pictures of %1 that can be read back.</source>
        <translation>Er kann keine Bilder von %1 schreiben, die sich zurücklesen lassen.</translation>
    </message>
    <message>
        <source>pictures padded to %1 × %2</source>
        <translation>Bilder aufgefüllt auf %1 × %2</translation>
    </message>
    <message>
        <source>It cannot write pictures of %1.</source>
        <translation>Er kann keine Bilder von %1 schreiben.</translation>
    </message>
    <message>
        <source>It cannot write %1 frames per second.</source>
        <translation>Er kann keine %1 Bilder pro Sekunde schreiben.</translation>
    </message>
    <message>
        <source>It writes only some picture sizes at some rates, not %1 at %2 frames per second.</source>
        <translation>Er schreibt nur manche Bildgrößen bei manchen Raten, nicht %1 bei %2 Bildern pro Sekunde.</translation>
    </message>
    <message>
        <source>It cannot be started for this movie (%1).</source>
        <translation>Er lässt sich für diesen Film nicht starten (%1).</translation>
    </message>
</context>
<context>
    <name>platform::avi::AviSaveOptions</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source> — not offered</source>
        <translation> – nicht angeboten</translation>
    </message>
    <message>
        <source>&amp;Compressor:</source>
        <translation>&amp;Kompressor:</translation>
    </message>
    <message>
        <source>Compressor&apos;s &amp;default</source>
        <translation>&amp;Vorgabe des Kompressors</translation>
    </message>
    <message>
        <source>&amp;Quality:</source>
        <translation>&amp;Qualität:</translation>
    </message>
    <message>
        <source>&amp;Key frame every</source>
        <translation>&amp;Schlüsselbild alle</translation>
    </message>
    <message>
        <source> frames</source>
        <translation> Bilder</translation>
    </message>
    <message>
        <source>Data &amp;rate</source>
        <translation>Daten&amp;rate</translation>
    </message>
    <message>
        <source> KB/sec</source>
        <translation> KB/s</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>Not available here (%1)</source>
        <translation>Hier nicht verfügbar (%1)</translation>
    </message>
    <message>
        <source>Not offered for this movie: </source>
        <translation>Für diesen Film nicht angeboten: </translation>
    </message>
    <message>
        <source>The pictures are padded for this compressor: %1.</source>
        <translation>Die Bilder werden für diesen Kompressor aufgefüllt: %1.</translation>
    </message>
    <message>
        <source>No data rate: </source>
        <translation>Keine Datenrate: </translation>
    </message>
    <message>
        <source>Slow: </source>
        <translation>Langsam: </translation>
    </message>
    <message>
        <source>No preview</source>
        <translation>Keine Vorschau</translation>
    </message>
    <message>
        <source>First frame: %1 x %2, %3 bytes</source>
        <translation>Erstes Bild: %1 x %2, %3 Byte</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>No Recompression</source>
        <translation>Keine Neukomprimierung</translation>
    </message>
    <message>
        <source>No Recompression — not offered</source>
        <translation>Keine Neukomprimierung – nicht angeboten</translation>
    </message>
    <message>
        <source>&amp;Format:</source>
        <translation>&amp;Format:</translation>
    </message>
    <message>
        <source>&amp;Sample rate:</source>
        <translation>&amp;Abtastrate:</translation>
    </message>
    <message>
        <source>C&amp;hannels:</source>
        <translation>Ka&amp;näle:</translation>
    </message>
    <message>
        <source>%1 kbit/s</source>
        <translation>%1 kbit/s</translation>
    </message>
    <message>
        <source>&amp;Bit rate:</source>
        <translation>&amp;Bitrate:</translation>
    </message>
    <message>
        <source>&amp;Interleave every</source>
        <translation>&amp;Verschachteln alle</translation>
    </message>
    <message>
        <source>This sound is written one frame per chunk, as it comes.</source>
        <translation>Dieser Ton wird so geschrieben, wie er kommt: ein Rahmen je Block.</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>1 (mono)</source>
        <translation>1 (Mono)</translation>
    </message>
    <message>
        <source>2 (stereo)</source>
        <translation>2 (Stereo)</translation>
    </message>
    <message>
        <source>Compression Options</source>
        <translation>Kompressionsoptionen</translation>
    </message>
</context>
<context>
    <name>platform::avi::Presets</name>
    <message>
        <source>Share on the web</source>
        <translation>Im Web teilen</translation>
    </message>
    <message>
        <source>Archive without loss</source>
        <translation>Verlustfrei archivieren</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>As the source</source>
        <translation>Wie die Quelle</translation>
    </message>
</context>
<context>
    <name>platform::capture::MakeCaptureSource</name>
    <message>
        <source>GRABWELL_CAPTURE=%1 names no capture source (%2); using %3</source>
        <translation>GRABWELL_CAPTURE=%1 nennt keine Aufnahmequelle (%2); nehme %3</translation>
    </message>
</context>
<context>
    <name>platform::capture::PortalCaptureSource</name>
    <message>
        <source>There is not enough memory for the desktop&apos;s picture.</source>
        <translation>Für das Bild der Arbeitsumgebung reicht der Arbeitsspeicher nicht.</translation>
    </message>
</context>
<context>
    <name>platform::portal::ScreenshotPortal</name>
    <message>
        <source>The screenshot portal stopped before it answered.</source>
        <translation>Das Bildschirmfoto-Portal hat vor seiner Antwort geendet.</translation>
    </message>
    <message>
        <source>The screenshot portal&apos;s backend %1 stopped before it answered. Try again; if it keeps failing, restart xdg-desktop-portal or log in again.</source>
        <translation>Das Backend %1 des Bildschirmfoto-Portals hat vor seiner Antwort geendet. Versuchen Sie es noch einmal; scheitert es weiter, starten Sie xdg-desktop-portal neu oder melden Sie sich neu an.</translation>
    </message>
    <message>
        <source>The screenshot portal gave no picture file (&quot;%1&quot;).</source>
        <translation>Das Bildschirmfoto-Portal hat keine Bilddatei geliefert („%1“).</translation>
    </message>
    <message>
        <source>The screenshot portal&apos;s picture %1 could not be read: %2.</source>
        <translation>Das Bild %1 des Bildschirmfoto-Portals ließ sich nicht lesen: %2.</translation>
    </message>
    <message>
        <source>This desktop offers no screenshot portal; install xdg-desktop-portal and the portal for your desktop</source>
        <translation>Diese Arbeitsumgebung bietet kein Bildschirmfoto-Portal; installieren Sie xdg-desktop-portal und das Portal für Ihre Arbeitsumgebung</translation>
    </message>
    <message>
        <source>Could not listen for the screenshot portal&apos;s answer: %1.</source>
        <translation>Auf die Antwort des Bildschirmfoto-Portals ließ sich nicht warten: %1.</translation>
    </message>
    <message>
        <source>The screenshot portal did not answer.</source>
        <translation>Das Bildschirmfoto-Portal hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>The screenshot portal refused the request: %1</source>
        <translation>Das Bildschirmfoto-Portal hat die Anfrage abgelehnt: %1</translation>
    </message>
</context>
<context>
    <name>squeezel</name>
    <message>
        <source>Unexpected error</source>
        <translation>Unerwarteter Fehler</translation>
    </message>
</context>
<context>
    <name>squeezel::AviState</name>
    <message>
        <source> Unable to Open %1</source>
        <translation> %1 lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>%1 is not a movie or a format Squeezel reads: %2.
Squeezel reads AVI, Matroska/WebM, MP4/MOV, MPEG-PS/TS, FLV, Ogg, WAV and a few more.</source>
        <translation>%1 ist kein Film oder kein Format, das Squeezel liest: %2.
Squeezel liest AVI, Matroska/WebM, MP4/MOV, MPEG-PS/TS, FLV, Ogg, WAV und einige mehr.</translation>
    </message>
    <message>
        <source>This File contains more than 2 wave or audio streams.
This version doesn&apos;t support more than 2 AVI streams.
Only The First Video and Wave Stream will be loaded.</source>
        <translation>Diese Datei enthält mehr als 2 Wave- oder Audioströme.
Diese Version unterstützt nicht mehr als 2 AVI-Ströme.
Nur der erste Video- und Wave-Strom wird geladen.</translation>
    </message>
    <message>
        <source>%1 Is an AVI File
But...  it doesn&apos;t have sound or video.</source>
        <translation>%1 ist eine AVI-Datei
Aber …  sie hat weder Ton noch Video.</translation>
    </message>
</context>
<context>
    <name>squeezel::BatchRun</name>
    <message>
        <source>It has none of the streams to write.</source>
        <translation>Sie enthält keinen der zu schreibenden Datenströme.</translation>
    </message>
</context>
<context>
    <name>squeezel::ConvertCommand</name>
    <message>
        <source>squeezel: %1 has no sound stream %2.
</source>
        <translation>squeezel: %1 hat keinen Tonstrom %2.
</translation>
    </message>
    <message>
        <source>squeezel: %1 has neither pictures nor sound.
</source>
        <translation>squeezel: %1 hat weder Bilder noch Ton.
</translation>
    </message>
    <message>
        <source>squeezel: %1 already exists; it is not replaced.
</source>
        <translation>squeezel: %1 gibt es schon; die Datei wird nicht ersetzt.
</translation>
    </message>
    <message>
        <source>squeezel: %1 packets of %2 could not be decoded and were left out.
</source>
        <translation>squeezel: %1 Pakete von %2 ließen sich nicht dekodieren und fehlen.
</translation>
    </message>
    <message>
        <source>squeezel: there is no preset %1; squeezel --list-presets names them.
</source>
        <translation>squeezel: es gibt keine Vorlage %1; squeezel --list-presets nennt sie.
</translation>
    </message>
    <message>
        <source>squeezel: --preset needs the files to convert.
</source>
        <translation>squeezel: --preset braucht die umzuwandelnden Dateien.
</translation>
    </message>
    <message>
        <source>squeezel: --output names one copy; use --output-dir for several files.
</source>
        <translation>squeezel: --output nennt eine Kopie; nehmen Sie --output-dir für mehrere Dateien.
</translation>
    </message>
    <message>
        <source>squeezel: %1 is not a folder.
</source>
        <translation>squeezel: %1 ist kein Ordner.
</translation>
    </message>
</context>
<context>
    <name>squeezel::SaveClock</name>
    <message>
        <source>%1 elapsed</source>
        <translation>%1 vergangen</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <translation>, %1 verbleibend</translation>
    </message>
    <message>
        <source>, %1 frames/s</source>
        <translation>, %1 Bilder/s</translation>
    </message>
</context>
<context>
    <name>squeezel::TForm1</name>
    <message>
        <source>Movies|*.avi;*.mkv;*.webm;*.mp4;*.m4v;*.mov;*.3gp;*.mpg;*.mpeg;*.vob;*.ts;*.m2ts;*.mts;*.flv;*.ogv;*.ogg;*.wav|Video For Windows (*.AVI)|*.AVI|Matroska/WebM|*.mkv;*.webm|MP4/MOV|*.mp4;*.m4v;*.mov;*.3gp|MPEG-PS/TS|*.mpg;*.mpeg;*.vob;*.ts;*.m2ts;*.mts|Flash Video (FLV)|*.flv|Ogg|*.ogv;*.ogg|WAV Sound|*.wav|All Files (*.*)|*.*</source>
        <translation>Filme|*.avi;*.mkv;*.webm;*.mp4;*.m4v;*.mov;*.3gp;*.mpg;*.mpeg;*.vob;*.ts;*.m2ts;*.mts;*.flv;*.ogv;*.ogg;*.wav|Video für Windows (*.AVI)|*.AVI|Matroska/WebM|*.mkv;*.webm|MP4/MOV|*.mp4;*.m4v;*.mov;*.3gp|MPEG-PS/TS|*.mpg;*.mpeg;*.vob;*.ts;*.m2ts;*.mts|Flash-Video (FLV)|*.flv|Ogg|*.ogv;*.ogg|WAV-Ton|*.wav|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open ...</source>
        <translation>Ö&amp;ffnen …</translation>
    </message>
    <message>
        <source>&amp;Compress </source>
        <translation>&amp;Komprimieren</translation>
    </message>
    <message>
        <source>Compress and Save ...</source>
        <translation>Komprimieren und speichern …</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Open, Compress, Save ...</source>
        <translation>Öffnen, komprimieren, speichern …</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Spawn After Compressing</source>
        <translation>Nach dem Komprimieren öffnen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>About Squeezel</source>
        <translation>Über Squeezel</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Writes a re-compressed copy of a movie.</source>
        <translation>Schreibt eine neu komprimierte Kopie eines Films.</translation>
    </message>
    <message>
        <source>You must save to a new file.</source>
        <translation>Sie müssen in eine neue Datei speichern.</translation>
    </message>
    <message>
        <source>Saving %1 ... </source>
        <translation>Speichere %1 … </translation>
    </message>
    <message>
        <source>1 packet of the source could not be decoded and was left out of %1.</source>
        <translation>1 Paket der Quelle ließ sich nicht dekodieren und fehlt in %1.</translation>
    </message>
    <message>
        <source>%1 packets of the source could not be decoded and were left out of %2.</source>
        <translation>%1 Pakete der Quelle ließen sich nicht dekodieren und fehlen in %2.</translation>
    </message>
    <message>
        <source>Video For Windows (*.AVI)|*.AVI|Matroska (*.mkv)|*.mkv|MP4 (*.mp4)|*.mp4|WebM (*.webm)|*.webm|All Files (*.*)|*.*</source>
        <translation>Video für Windows (*.AVI)|*.AVI|Matroska (*.mkv)|*.mkv|MP4 (*.mp4)|*.mp4|WebM (*.webm)|*.webm|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source> copy</source>
        <translation> Kopie</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Saving</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Stops the save and keeps what was written</source>
        <translation>Hält das Speichern an und behält, was geschrieben wurde</translation>
    </message>
    <message>
        <source>Squeezel Queue</source>
        <translation>Squeezel-Warteschlange</translation>
    </message>
    <message>
        <source>%1: waiting</source>
        <translation>%1: wartet</translation>
    </message>
    <message>
        <source>Saving %1 of %2: %3 ... </source>
        <translation>Speichere %1 von %2: %3 … </translation>
    </message>
    <message>
        <source>%1: writing %2</source>
        <translation>%1: schreibe %2</translation>
    </message>
    <message>
        <source>%1: written as %2</source>
        <translation>%1: geschrieben als %2</translation>
    </message>
    <message>
        <source>%1: stopped; %2 holds what was written</source>
        <translation>%1: angehalten; %2 enthält, was geschrieben wurde</translation>
    </message>
    <message>
        <source>%1: not written: %2</source>
        <translation>%1: nicht geschrieben: %2</translation>
    </message>
    <message>
        <source>%1: not written</source>
        <translation>%1: nicht geschrieben</translation>
    </message>
</context>
<context>
    <name>squeezel::main</name>
    <message>
        <source>squeezel: --audio-track takes a number from 1.</source>
        <translation>squeezel: --audio-track nimmt eine Zahl ab 1.</translation>
    </message>
    <message>
        <source>Writes a re-compressed copy of a movie as an AVI, Matroska, MP4 or WebM file.</source>
        <translation>Schreibt eine neu komprimierte Kopie eines Films als AVI-, Matroska-, MP4- oder WebM-Datei.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>The movie to open: AVI, Matroska/WebM, MP4/MOV, MPEG-PS/TS, FLV, Ogg or WAV (a path or a file:// URI); with --preset, every movie to convert.</source>
        <translation>Der zu öffnende Film: AVI, Matroska/WebM, MP4/MOV, MPEG-PS/TS, FLV, Ogg oder WAV (ein Pfad oder eine file://-URI); mit --preset jeder umzuwandelnde Film.</translation>
    </message>
    <message>
        <source>Converts the files with the preset&apos;s settings and exits, without the window.</source>
        <translation>Wandelt die Dateien mit den Einstellungen der Vorlage um und endet, ohne das Fenster.</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Prints the presets&apos; names and exits.</source>
        <translation>Gibt die Namen der Vorlagen aus und endet.</translation>
    </message>
    <message>
        <source>With --preset: the sound stream to use, from 1.</source>
        <translation>Mit --preset: der zu nehmende Tonstrom, ab 1.</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>With --preset and one file: the copy&apos;s name.</source>
        <translation>Mit --preset und einer Datei: der Name der Kopie.</translation>
    </message>
    <message>
        <source>With --preset: the folder the copies go to (beside each file without it).</source>
        <translation>Mit --preset: der Ordner für die Kopien (ohne ihn neben jeder Datei).</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>squeezel: --%1 goes with --preset.</source>
        <translation>squeezel: --%1 gehört zu --preset.</translation>
    </message>
    <message>
        <source>squeezel: --start takes seconds or [hours:]minutes:seconds.</source>
        <translation>squeezel: --start nimmt Sekunden oder [Stunden:]Minuten:Sekunden.</translation>
    </message>
    <message>
        <source>squeezel: --end takes seconds or [hours:]minutes:seconds.</source>
        <translation>squeezel: --end nimmt Sekunden oder [Stunden:]Minuten:Sekunden.</translation>
    </message>
    <message>
        <source>squeezel: --scale takes WIDTH:HEIGHT, one of them -1 to keep the shape.</source>
        <translation>squeezel: --scale nimmt BREITE:HÖHE, eines davon -1, um das Seitenverhältnis zu behalten.</translation>
    </message>
    <message>
        <source>With --preset: where the copy starts, in seconds or [hours:]minutes:seconds.</source>
        <translation>Mit --preset: wo die Kopie beginnt, in Sekunden oder [Stunden:]Minuten:Sekunden.</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>With --preset: where the copy ends, in seconds or [hours:]minutes:seconds.</source>
        <translation>Mit --preset: wo die Kopie endet, in Sekunden oder [Stunden:]Minuten:Sekunden.</translation>
    </message>
    <message>
        <source>With --preset: the pictures&apos; size, WIDTH:HEIGHT, one of them -1 to keep the shape.</source>
        <translation>Mit --preset: die Größe der Bilder, BREITE:HÖHE, eines davon -1, um das Seitenverhältnis zu behalten.</translation>
    </message>
    <message>
        <source>size</source>
        <translation>Größe</translation>
    </message>
</context>
</TS>
