<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CaptureCommand</name>
    <message>
        <source>no Grabwell strip is running on this desktop to take the capture into its Holder</source>
        <translation>auf dieser Arbeitsumgebung läuft keine Grabwell-Leiste, die die Aufnahme in ihre Ablage nimmt</translation>
    </message>
    <message>
        <source> (there is no session bus)</source>
        <translation> (es gibt keinen Sitzungsbus)</translation>
    </message>
    <message>
        <source>the session bus cannot pass the picture to the strip</source>
        <translation>der Sitzungsbus kann das Bild nicht an die Leiste weitergeben</translation>
    </message>
    <message>
        <source>the Grabwell strip ended before it took the capture</source>
        <translation>die Grabwell-Leiste endete, bevor sie die Aufnahme nahm</translation>
    </message>
    <message>
        <source>the strip&apos;s Holder refused the capture: %1</source>
        <translation>die Ablage der Leiste hat die Aufnahme abgelehnt: %1</translation>
    </message>
</context>
<context>
    <name>CaptureRequest</name>
    <message>
        <source>Sends the capture into the Holder of the Grabwell strip running on this desktop (over the session bus); fails when none runs.</source>
        <translation>Schickt die Aufnahme in die Ablage der Grabwell-Leiste, die auf dieser Arbeitsumgebung läuft (über den Sitzungsbus); scheitert, wenn keine läuft.</translation>
    </message>
    <message>
        <source>--holder does not go together with --output or --clipboard</source>
        <translation>--holder passt nicht zu --output oder --clipboard</translation>
    </message>
</context>
<context>
    <name>Countdown</name>
    <message>
        <source>Capturing in %1…</source>
        <translation>Aufnahme in %1 …</translation>
    </message>
    <message>
        <source>Delayed capture cancelled: nothing captured</source>
        <translation>Verzögerte Aufnahme abgebrochen: nichts aufgenommen</translation>
    </message>
</context>
<context>
    <name>SaveAll</name>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 ließ sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>%1 is not a picture: %2</source>
        <translation>%1 ist kein Bild: %2</translation>
    </message>
    <message>
        <source>%1 could not be made into a PNG picture</source>
        <translation>%1 ließ sich nicht in ein PNG-Bild umwandeln</translation>
    </message>
    <message>
        <source>%1 appeared meanwhile and was not replaced</source>
        <translation>%1 ist inzwischen erschienen und wurde nicht ersetzt</translation>
    </message>
    <message>
        <source>Saving %1 images in %2…</source>
        <translation>Speichere %1 Bilder in %2 …</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Save All failed: %1 of %2 images saved</source>
        <translation>Alle speichern gescheitert: %1 von %2 Bildern gespeichert</translation>
    </message>
    <message>
        <source>No image was saved in %1.</source>
        <translation>In %1 wurde kein Bild gespeichert.</translation>
    </message>
    <message>
        <source>Only the first image was saved in %1 (%2).</source>
        <translation>Nur das erste Bild wurde in %1 gespeichert (%2).</translation>
    </message>
    <message>
        <source>Only the first %1 of %2 images were saved in %3 (%4 … %5).</source>
        <translation>Nur die ersten %1 von %2 Bildern wurden in %3 gespeichert (%4 … %5).</translation>
    </message>
    <message>
        <source>%1 The next could not be written:

%2</source>
        <translation>%1 Die nächste ließ sich nicht schreiben:

%2</translation>
    </message>
    <message>
        <source>Save All stopped: %1 of %2 images saved in %3</source>
        <translation>Alle speichern angehalten: %1 von %2 Bildern in %3 gespeichert</translation>
    </message>
    <message>
        <source>Saved %1 images in %2</source>
        <translation>%1 Bilder in %2 gespeichert</translation>
    </message>
    <message>
        <source>Saving the Series</source>
        <translation>Speichere die Reihe</translation>
    </message>
</context>
<context>
    <name>ScreenshotPortal</name>
    <message>
        <source>The desktop&apos;s screenshot dialog gave no answer within %1 seconds, so nothing was captured. If no dialog appeared, check that xdg-desktop-portal and the portal of your desktop (xdg-desktop-portal-gnome, -kde or -wlr) are installed and running: restart xdg-desktop-portal, or log in again.</source>
        <translation>Der Bildschirmfoto-Dialog der Arbeitsumgebung hat binnen %1 Sekunden nicht geantwortet, daher wurde nichts aufgenommen. Erschien kein Dialog, prüfen Sie, ob xdg-desktop-portal und das Portal Ihrer Arbeitsumgebung (xdg-desktop-portal-gnome, -kde oder -wlr) installiert sind und laufen: starten Sie xdg-desktop-portal neu oder melden Sie sich neu an.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Still waiting for the desktop&apos;s dialog: answer it there first</source>
        <translation>Warte noch auf den Dialog der Arbeitsumgebung: beantworten Sie ihn zuerst dort</translation>
    </message>
    <message>
        <source>Asking the desktop for a picture of the whole screen</source>
        <translation>Frage die Arbeitsumgebung nach einem Bild des ganzen Bildschirms</translation>
    </message>
    <message>
        <source>Captured the whole screen</source>
        <translation>Den ganzen Bildschirm aufgenommen</translation>
    </message>
</context>
<context>
    <name>grabwell</name>
    <message>
        <source>Captures any window on the screen.</source>
        <translation>Nimmt jedes Fenster auf dem Bildschirm auf.</translation>
    </message>
    <message>
        <source>Try &apos;grabwell --help&apos; for the options.</source>
        <translation>„grabwell --help“ nennt die Optionen.</translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation>Unerwarteter Fehler</translation>
    </message>
</context>
<context>
    <name>grabwell::CaptureCommand</name>
    <message>
        <source>%1 exists; --overwrite replaces it</source>
        <translation>%1 gibt es schon; --overwrite ersetzt die Datei</translation>
    </message>
    <message>
        <source>the active window can be captured only on X11</source>
        <translation>das aktive Fenster lässt sich nur unter X11 aufnehmen</translation>
    </message>
    <message>
        <source>no window is active (the window manager names none)</source>
        <translation>kein Fenster ist aktiv (die Fensterverwaltung nennt keins)</translation>
    </message>
    <message>
        <source>there is no window 0x%1</source>
        <translation>es gibt kein Fenster 0x%1</translation>
    </message>
    <message>
        <source>the desktop gave no picture</source>
        <translation>die Arbeitsumgebung hat kein Bild geliefert</translation>
    </message>
    <message>
        <source>the screen could not be read</source>
        <translation>der Bildschirm ließ sich nicht lesen</translation>
    </message>
    <message>
        <source>window 0x%1 could not be captured</source>
        <translation>Fenster 0x%1 ließ sich nicht aufnehmen</translation>
    </message>
    <message>
        <source>the clipboard could not be taken</source>
        <translation>die Zwischenablage ließ sich nicht übernehmen</translation>
    </message>
    <message>
        <source>this session offers no screen to capture</source>
        <translation>diese Sitzung bietet keinen Bildschirm zum Aufnehmen</translation>
    </message>
    <message>
        <source>this desktop&apos;s screenshot portal offers no way to include the pointer</source>
        <translation>das Bildschirmfoto-Portal dieser Arbeitsumgebung bietet keine Möglichkeit, den Mauszeiger einzuschließen</translation>
    </message>
    <message>
        <source>the window pick was cancelled; nothing captured</source>
        <translation>die Fensterauswahl wurde abgebrochen; nichts aufgenommen</translation>
    </message>
    <message>
        <source>the region selection was cancelled; nothing captured</source>
        <translation>die Bereichsauswahl wurde abgebrochen; nichts aufgenommen</translation>
    </message>
</context>
<context>
    <name>grabwell::CaptureRequest</name>
    <message>
        <source>Captures without the strip and exits: the whole screen (root), the active window, a region or a window.</source>
        <translation>Nimmt ohne die Leiste auf und endet: den ganzen Bildschirm (root), das aktive Fenster, einen Bereich oder ein Fenster.</translation>
    </message>
    <message>
        <source>With --capture active or window: only the inside, without the frame.</source>
        <translation>Mit --capture active oder window: nur das Innere, ohne den Rahmen.</translation>
    </message>
    <message>
        <source>Waits this many seconds (up to 3600) before the capture.</source>
        <translation>Wartet so viele Sekunden (bis zu 3600) vor der Aufnahme.</translation>
    </message>
    <message>
        <source>Writes the capture to FILE, a bitmap (.bmp) or PNG (.png) by its extension; an existing file is refused. Without --output or --clipboard the capture is quick-saved in the pictures folder and its name printed.</source>
        <translation>Schreibt die Aufnahme in FILE, je nach Endung als Bitmap (.bmp) oder PNG (.png); eine vorhandene Datei wird abgelehnt. Ohne --output oder --clipboard wird die Aufnahme im Bilderordner schnell gespeichert und ihr Name ausgegeben.</translation>
    </message>
    <message>
        <source>With --output: an existing file is replaced.</source>
        <translation>Mit --output: eine vorhandene Datei wird ersetzt.</translation>
    </message>
    <message>
        <source>Puts the capture on the clipboard; a process of its own offers it until another program takes the clipboard.</source>
        <translation>Legt die Aufnahme in die Zwischenablage; ein eigener Prozess bietet sie an, bis ein anderes Programm die Zwischenablage übernimmt.</translation>
    </message>
    <message>
        <source>--%1 needs --capture</source>
        <translation>--%1 braucht --capture</translation>
    </message>
    <message>
        <source>--capture takes root, active, region or window, not &apos;%1&apos;</source>
        <translation>--capture nimmt root, active, region oder window, nicht „%1“</translation>
    </message>
    <message>
        <source>--window goes with --capture window</source>
        <translation>--window gehört zu --capture window</translation>
    </message>
    <message>
        <source>--window takes a window&apos;s number, not &apos;%1&apos;</source>
        <translation>--window nimmt die Nummer eines Fensters, nicht „%1“</translation>
    </message>
    <message>
        <source>--region goes with --capture region</source>
        <translation>--region gehört zu --capture region</translation>
    </message>
    <message>
        <source>--region takes X,Y,W,H with a width and height of at least 1, not &apos;%1&apos;</source>
        <translation>--region nimmt X,Y,W,H mit einer Breite und Höhe von mindestens 1, nicht „%1“</translation>
    </message>
    <message>
        <source>--inside goes with --capture active or window</source>
        <translation>--inside gehört zu --capture active oder window</translation>
    </message>
    <message>
        <source>--delay takes 0 to %1 seconds, not &apos;%2&apos;</source>
        <translation>--delay nimmt 0 bis %1 Sekunden, nicht „%2“</translation>
    </message>
    <message>
        <source>--output and --clipboard do not go together</source>
        <translation>--output und --clipboard passen nicht zusammen</translation>
    </message>
    <message>
        <source>--output needs a file name</source>
        <translation>--output braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>--output writes .bmp or .png files, not &apos;%1&apos;</source>
        <translation>--output schreibt .bmp- oder .png-Dateien, nicht „%1“</translation>
    </message>
    <message>
        <source>--overwrite goes with --output</source>
        <translation>--overwrite gehört zu --output</translation>
    </message>
    <message>
        <source>Draws the mouse pointer into the capture where it lies over the captured area.</source>
        <translation>Zeichnet den Mauszeiger in die Aufnahme, wo er über dem aufgenommenen Bereich liegt.</translation>
    </message>
    <message>
        <source>With --capture window: the window to capture (decimal or 0x hexadecimal); without it, click the window (Shift picks its top-level window, Escape cancels).</source>
        <translation>Mit --capture window: das aufzunehmende Fenster (dezimal oder 0x hexadezimal); ohne es klicken Sie auf das Fenster (Umschalt wählt sein Hauptfenster, Escape bricht ab).</translation>
    </message>
    <message>
        <source>With --capture region: the rectangle to capture, in screen pixels; without it, drag the rectangle on the screen (arrows move it, Shift+arrows size it, Return captures, Escape cancels).</source>
        <translation>Mit --capture region: das aufzunehmende Rechteck, in Bildschirmpixeln; ohne es ziehen Sie das Rechteck auf dem Bildschirm (Pfeile verschieben es, Umschalt+Pfeile ändern die Größe, Eingabe nimmt auf, Escape bricht ab).</translation>
    </message>
</context>
<context>
    <name>grabwell::HolderSeries</name>
    <message>
        <source>Image %1 of %2</source>
        <translation>Bild %1 von %2</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste New Image</source>
        <translation>Neues Bild einfügen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Remove Image</source>
        <translation>Bild entfernen</translation>
    </message>
    <message>
        <source>Cut #%1</source>
        <translation>Nr. %1 ausschneiden</translation>
    </message>
    <message>
        <source>Copy #%1</source>
        <translation>Nr. %1 kopieren</translation>
    </message>
    <message>
        <source>Paste New Image at %1</source>
        <translation>Neues Bild an Stelle %1 einfügen</translation>
    </message>
    <message>
        <source>Replace #%1</source>
        <translation>Nr. %1 ersetzen</translation>
    </message>
    <message>
        <source>Remove Image #%1</source>
        <translation>Bild Nr. %1 entfernen</translation>
    </message>
    <message>
        <source>The Holder of an earlier Grabwell that ended unexpectedly held %1. Restore them?</source>
        <translation>Die Ablage eines früheren Grabwell, das unerwartet endete, hielt %1. Wiederherstellen?</translation>
    </message>
    <message>
        <source>1 image</source>
        <translation>1 Bild</translation>
    </message>
    <message>
        <source>%1 images</source>
        <translation>%1 Bilder</translation>
    </message>
    <message>
        <source>%1 is an Invalid Windows Bitmap</source>
        <translation>%1 ist keine gültige Windows-Bitmap</translation>
    </message>
    <message>
        <source>%1 is an Invalid Windows Bitmap: %2</source>
        <translation>%1 ist keine gültige Windows-Bitmap: %2</translation>
    </message>
    <message>
        <source>it declares %1 × %2 pixels but holds only %3 bytes</source>
        <translation>sie gibt %1 × %2 Pixel an, enthält aber nur %3 Byte</translation>
    </message>
</context>
<context>
    <name>grabwell::HolderService</name>
    <message>
        <source>the picture must come as a descriptor of a regular file</source>
        <translation>das Bild muss als Deskriptor einer gewöhnlichen Datei kommen</translation>
    </message>
    <message>
        <source>the picture sent is not a bitmap the Holder reads</source>
        <translation>das geschickte Bild ist keine Bitmap, die die Ablage liest</translation>
    </message>
    <message>
        <source>the picture sent is empty</source>
        <translation>das geschickte Bild ist leer</translation>
    </message>
    <message>
        <source>the Holder could not keep the picture: %1</source>
        <translation>die Ablage konnte das Bild nicht behalten: %1</translation>
    </message>
</context>
<context>
    <name>grabwell::MovieBuild</name>
    <message>
        <source>This image will not be added to the AVI.</source>
        <translation>Dieses Bild wird nicht in die AVI-Datei aufgenommen.</translation>
    </message>
    <message>
        <source>The movie cannot be made without its first image.</source>
        <translation>Ohne sein erstes Bild lässt sich der Film nicht erstellen.</translation>
    </message>
    <message>
        <source>%1 does not exists</source>
        <translation>%1 gibt es nicht</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>%1 is an Invalid Windows Bitmap</source>
        <translation>%1 ist keine gültige Windows-Bitmap</translation>
    </message>
    <message>
        <source>Working On %1 of %2</source>
        <translation>Bearbeite %1 von %2</translation>
    </message>
    <message>
        <source>Out of memory: the movie cannot be finished.</source>
        <translation>Nicht genügend Arbeitsspeicher: der Film lässt sich nicht fertigstellen.</translation>
    </message>
    <message>
        <source>Invalid Windows Bitmap</source>
        <translation>Keine gültige Windows-Bitmap</translation>
    </message>
    <message>
        <source>%1 does not match the movie&apos;s format</source>
        <translation>%1 passt nicht zum Format des Films</translation>
    </message>
    <message>
        <source>Error writing Image.
Out of memory</source>
        <translation>Fehler beim Schreiben des Bildes.
Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Error writing Image.</source>
        <translation>Fehler beim Schreiben des Bildes.</translation>
    </message>
    <message>
        <source>No image could be added to the AVI.</source>
        <translation>Kein Bild ließ sich in die AVI-Datei aufnehmen.</translation>
    </message>
</context>
<context>
    <name>grabwell::Pick</name>
    <message>
        <source>Selected #%1 (top-level window)</source>
        <translation>Gewählt: Nr. %1 (Hauptfenster)</translation>
    </message>
</context>
<context>
    <name>grabwell::PickState</name>
    <message>
        <source>Pick cancelled: nothing captured</source>
        <translation>Auswahl abgebrochen: nichts aufgenommen</translation>
    </message>
    <message>
        <source>Selected #%1</source>
        <translation>Gewählt: Nr. %1</translation>
    </message>
</context>
<context>
    <name>grabwell::QuickSave</name>
    <message>
        <source>No free Quick Save file name: every name from %1 to %2 is taken.</source>
        <translation>Kein freier Dateiname für Schnell speichern: alle Namen von %1 bis %2 sind vergeben.</translation>
    </message>
</context>
<context>
    <name>grabwell::RegionSelect</name>
    <message>
        <source>Region selection</source>
        <translation>Bereichsauswahl</translation>
    </message>
    <message>
        <source>Select a region</source>
        <translation>Einen Bereich wählen</translation>
    </message>
    <message>
        <source>%1 × %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>Drag a rectangle over the picture of the screen; the arrow keys move it, Shift with the arrow keys sizes it, Return captures it, and Escape or the right button cancels.</source>
        <translation>Ziehen Sie ein Rechteck über das Bild des Bildschirms; die Pfeiltasten verschieben es, Umschalt mit den Pfeiltasten ändert seine Größe, Eingabe nimmt es auf, und Escape oder die rechte Maustaste bricht ab.</translation>
    </message>
    <message>
        <source>Drag a rectangle. Arrows move it, Shift+arrows size it, Return captures it, Escape or the right button cancels.</source>
        <translation>Ziehen Sie ein Rechteck. Pfeile verschieben es, Umschalt+Pfeile ändern die Größe, Eingabe nimmt auf, Escape oder die rechte Maustaste bricht ab.</translation>
    </message>
</context>
<context>
    <name>grabwell::SaveAllDialog</name>
    <message>
        <source>Save All</source>
        <translation>Alle speichern</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Durchsuchen …</translation>
    </message>
    <message>
        <source>PNG (*.png)</source>
        <translation>PNG (*.png)</translation>
    </message>
    <message>
        <source>Bitmap (*.bmp)</source>
        <translation>Bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>&amp;Folder:</source>
        <translation>&amp;Ordner:</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>F&amp;ormat:</source>
        <translation>F&amp;ormat:</translation>
    </message>
    <message>
        <source>Writes %1</source>
        <translation>Schreibt %1</translation>
    </message>
    <message>
        <source>Writes %1 … %2</source>
        <translation>Schreibt %1 … %2</translation>
    </message>
    <message>
        <source>Save All Into</source>
        <translation>Alle speichern in</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose an existing folder.</source>
        <translation>%1 ist kein Ordner. Wählen Sie einen vorhandenen Ordner.</translation>
    </message>
    <message>
        <source>The files need a name to start with, without &quot;/&quot;.</source>
        <translation>Die Dateien brauchen einen Namensanfang, ohne „/“.</translation>
    </message>
</context>
<context>
    <name>grabwell::SaveFormat</name>
    <message>
        <source>Bitmap (*.BMP)|*.BMP|PNG image (*.png)|*.png|All Files (*.*)|*.*</source>
        <translation>Bitmap (*.BMP)|*.BMP|PNG-Bild (*.png)|*.png|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)|*.bmp|PNG image (*.png)|*.png|All Files (*.*)|*.*</source>
        <translation>Windows-Bitmap (*.bmp)|*.bmp|PNG-Bild (*.png)|*.png|Alle Dateien (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>grabwell::TBuildWnd</name>
    <message>
        <source>Movie Progress</source>
        <translation>Fortschritt des Films</translation>
    </message>
    <message>
        <source>What the movie build is doing</source>
        <translation>Was die Filmerstellung gerade tut</translation>
    </message>
</context>
<context>
    <name>grabwell::TForm1</name>
    <message>
        <source>Hints</source>
        <translation>Hinweise</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Press the right button to turn off hints</source>
        <translation>Rechte Maustaste drücken, um die Hinweise auszuschalten</translation>
    </message>
    <message>
        <source>Sets the Window to be Capture: Press the Left Mouse, hold It, Move the Cursor, and release</source>
        <translation>Legt das aufzunehmende Fenster fest: linke Maustaste drücken, halten, den Zeiger bewegen und loslassen</translation>
    </message>
    <message>
        <source>Captures a window: Press the Left Mouse, hold It, Move the Cursor, and release</source>
        <translation>Nimmt ein Fenster auf: linke Maustaste drücken, halten, den Zeiger bewegen und loslassen</translation>
    </message>
    <message>
        <source>Capture </source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>Repaint Selected</source>
        <translation>Gewähltes neu zeichnen</translation>
    </message>
    <message>
        <source>Show Holder</source>
        <translation>Ablage zeigen</translation>
    </message>
    <message>
        <source>Capture ( Inside frame)</source>
        <translation>Aufnehmen (ohne Rahmen)</translation>
    </message>
    <message>
        <source>The Capture Destination (Rolling List : Click to roll.)</source>
        <translation>Das Ziel der Aufnahme (Rollliste: zum Weiterrollen klicken.)</translation>
    </message>
    <message>
        <source>Captures any window on the screen.</source>
        <translation>Nimmt jedes Fenster auf dem Bildschirm auf.</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Zwischenablage</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Quick Save</source>
        <translation>Schnell speichern</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print To Fit</source>
        <translation>An Seite angepasst drucken</translation>
    </message>
    <message>
        <source>Holder</source>
        <translation>Ablage</translation>
    </message>
    <message>
        <source>The window could not be captured</source>
        <translation>Das Fenster ließ sich nicht aufnehmen</translation>
    </message>
    <message>
        <source>Choose a window or area in the desktop&apos;s dialog</source>
        <translation>Wählen Sie ein Fenster oder einen Bereich im Dialog der Arbeitsumgebung</translation>
    </message>
    <message>
        <source>Nothing captured: the choice was cancelled</source>
        <translation>Nichts aufgenommen: die Auswahl wurde abgebrochen</translation>
    </message>
    <message>
        <source>Nothing captured: the desktop ended the choice (cancelled, or its portal failed)</source>
        <translation>Nichts aufgenommen: die Arbeitsumgebung hat die Auswahl beendet (abgebrochen, oder ihr Portal ist gescheitert)</translation>
    </message>
    <message>
        <source>Nothing captured</source>
        <translation>Nichts aufgenommen</translation>
    </message>
    <message>
        <source>Captured through the desktop&apos;s dialog</source>
        <translation>Über den Dialog der Arbeitsumgebung aufgenommen</translation>
    </message>
    <message>
        <source>Nothing to remember on this desktop: the capture buttons ask each time</source>
        <translation>In dieser Arbeitsumgebung gibt es nichts zu merken: die Aufnahmeknöpfe fragen jedes Mal</translation>
    </message>
    <message>
        <source>Grabwell: this desktop does not let the strip stay on top</source>
        <translation>Grabwell: diese Arbeitsumgebung lässt die Leiste nicht im Vordergrund bleiben</translation>
    </message>
    <message>
        <source>There is no window to remember on this desktop: the capture buttons ask the desktop each time</source>
        <translation>In dieser Arbeitsumgebung gibt es kein Fenster zu merken: die Aufnahmeknöpfe fragen die Arbeitsumgebung jedes Mal</translation>
    </message>
    <message>
        <source>Captures a window or area: click, then choose it in the desktop&apos;s dialog</source>
        <translation>Nimmt ein Fenster oder einen Bereich auf: klicken, dann im Dialog der Arbeitsumgebung wählen</translation>
    </message>
    <message>
        <source>Capture: choose a window or area in the desktop&apos;s dialog</source>
        <translation>Aufnehmen: ein Fenster oder einen Bereich im Dialog der Arbeitsumgebung wählen</translation>
    </message>
    <message>
        <source>Capture ( Inside frame): choose a window or area in the desktop&apos;s dialog</source>
        <translation>Aufnehmen (ohne Rahmen): ein Fenster oder einen Bereich im Dialog der Arbeitsumgebung wählen</translation>
    </message>
    <message>
        <source>Repaint Selected: not on this desktop, where no program may ask the windows of others to repaint</source>
        <translation>Gewähltes neu zeichnen: nicht in dieser Arbeitsumgebung, in der kein Programm die Fenster anderer zum Neuzeichnen auffordern darf</translation>
    </message>
    <message>
        <source>File Saved As %1</source>
        <translation>Datei gespeichert als %1</translation>
    </message>
    <message>
        <source>Locating Free FileName...</source>
        <translation>Suche freien Dateinamen …</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Verzögerung</translation>
    </message>
    <message>
        <source>No Delay</source>
        <translation>Keine Verzögerung</translation>
    </message>
    <message>
        <source>%1 Seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>Include the Pointer</source>
        <translation>Mauszeiger einschließen</translation>
    </message>
    <message>
        <source>Not on this desktop: its screenshot portal has no option for the pointer and leaves it out</source>
        <translation>Nicht in dieser Arbeitsumgebung: ihr Bildschirmfoto-Portal hat keine Option für den Mauszeiger und lässt ihn weg</translation>
    </message>
    <message>
        <source>Not on this screen: it does not give the pointer&apos;s picture</source>
        <translation>Nicht auf diesem Bildschirm: er liefert das Bild des Mauszeigers nicht</translation>
    </message>
    <message>
        <source>Not on this desktop: its own dialog chooses when to capture, and some offer a delay of their own</source>
        <translation>Nicht in dieser Arbeitsumgebung: ihr eigener Dialog bestimmt, wann aufgenommen wird, und manche bieten eine eigene Verzögerung</translation>
    </message>
    <message>
        <source>Capture the Whole Screen</source>
        <translation>Den ganzen Bildschirm aufnehmen</translation>
    </message>
    <message>
        <source>Capture a Region…</source>
        <translation>Einen Bereich aufnehmen …</translation>
    </message>
    <message>
        <source>Nothing captured: the screen could not be read</source>
        <translation>Nichts aufgenommen: der Bildschirm ließ sich nicht lesen</translation>
    </message>
    <message>
        <source>Region capture cancelled: nothing captured</source>
        <translation>Bereichsaufnahme abgebrochen: nichts aufgenommen</translation>
    </message>
    <message>
        <source>Region %1 × %2 at %3, %4</source>
        <translation>Bereich %1 × %2 bei %3, %4</translation>
    </message>
    <message>
        <source>Grabwell&apos;s tool strip: its caption says what it did last</source>
        <translation>Die Werkzeugleiste von Grabwell: ihr Titel sagt, was sie zuletzt tat</translation>
    </message>
    <message>
        <source>press the left mouse button on it, move over the window and release; or press Return, move the pointer there (the arrow keys move it too) and click</source>
        <translation>die linke Maustaste darauf drücken, über das Fenster ziehen und loslassen; oder Eingabe drücken, den Zeiger dorthin bewegen (auch mit den Pfeiltasten) und klicken</translation>
    </message>
    <message>
        <source>Set Window Picker</source>
        <translation>Fenster-Auswähler</translation>
    </message>
    <message>
        <source>Remembers a window for the capture buttons: %1</source>
        <translation>Merkt sich ein Fenster für die Aufnahmeknöpfe: %1</translation>
    </message>
    <message>
        <source>Capture Picker</source>
        <translation>Aufnahme-Auswähler</translation>
    </message>
    <message>
        <source>Captures a window to the destination: %1</source>
        <translation>Nimmt ein Fenster zum Ziel auf: %1</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>Captures the remembered window with its frame</source>
        <translation>Nimmt das gemerkte Fenster mit seinem Rahmen auf</translation>
    </message>
    <message>
        <source>Capture (Inside frame)</source>
        <translation>Aufnehmen (ohne Rahmen)</translation>
    </message>
    <message>
        <source>Captures the inside of the remembered window, without its frame</source>
        <translation>Nimmt das Innere des gemerkten Fensters ohne seinen Rahmen auf</translation>
    </message>
    <message>
        <source>Asks the remembered window to repaint itself</source>
        <translation>Fordert das gemerkte Fenster auf, sich neu zu zeichnen</translation>
    </message>
    <message>
        <source>Shows the Holder; the button shows how many images it holds</source>
        <translation>Zeigt die Ablage; der Knopf zeigt, wie viele Bilder sie hält</translation>
    </message>
    <message>
        <source>Capture Destination</source>
        <translation>Aufnahmeziel</translation>
    </message>
    <message>
        <source>Where a capture goes: Up and Down, the wheel, or a click on its upper or lower half roll it</source>
        <translation>Wohin eine Aufnahme geht: Auf und Ab, das Mausrad oder ein Klick auf die obere oder untere Hälfte rollen die Liste</translation>
    </message>
    <message>
        <source>Capture Buttons</source>
        <translation>Aufnahmeknöpfe</translation>
    </message>
</context>
<context>
    <name>grabwell::TForm2</name>
    <message>
        <source>Holder</source>
        <translation>Ablage</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Save ...</source>
        <translation>&amp;Speichern unter …</translation>
    </message>
    <message>
        <source>&amp;Print </source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Print to Fit</source>
        <translation>An Seite angepasst drucken</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>Bild kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Make Movie</source>
        <translation>Film erstellen</translation>
    </message>
    <message>
        <source>Make Movie (AVI)...</source>
        <translation>Film erstellen (AVI) …</translation>
    </message>
    <message>
        <source>Make Movie Backwards ...</source>
        <translation>Film rückwärts erstellen …</translation>
    </message>
    <message>
        <source>FPS:</source>
        <translation>B/s:</translation>
    </message>
    <message>
        <source>How Many Images Per Second for the Movie</source>
        <translation>Wie viele Bilder pro Sekunde der Film zeigt</translation>
    </message>
    <message>
        <source>Next or Previous Image</source>
        <translation>Nächstes oder vorheriges Bild</translation>
    </message>
    <message>
        <source>Video For Windows (*.AVI)|*.AVI|All Files (*.*)|*.*</source>
        <translation>Video für Windows (*.AVI)|*.AVI|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>There is no image to %1 yet.</source>
        <translation>Es gibt noch kein Bild zum %1.</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save &amp;All…</source>
        <translation>&amp;Alle speichern …</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Fit to Window</source>
        <translation>An &amp;Fenster anpassen</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Tatsächliche Größe</translation>
    </message>
    <message>
        <source>There are no images to save yet.</source>
        <translation>Es gibt noch keine Bilder zum Speichern.</translation>
    </message>
    <message>
        <source>%1 … %2</source>
        <translation>%1 … %2</translation>
    </message>
    <message>
        <source>%1 of the %2 files to be written already exist in %3 (%4). Replace them?</source>
        <translation>%1 der %2 zu schreibenden Dateien gibt es schon in %3 (%4). Ersetzen?</translation>
    </message>
    <message>
        <source>Current Image</source>
        <translation>Aktuelles Bild</translation>
    </message>
    <message>
        <source>The image of the series the caption names</source>
        <translation>Das Bild der Reihe, das der Titel nennt</translation>
    </message>
    <message>
        <source>Frames per Second</source>
        <translation>Bilder pro Sekunde</translation>
    </message>
    <message>
        <source>How many images a second the movie shows</source>
        <translation>Wie viele Bilder pro Sekunde der Film zeigt</translation>
    </message>
    <message>
        <source>Movie and Series</source>
        <translation>Film und Reihe</translation>
    </message>
    <message>
        <source>Next Image</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>Previous Image</source>
        <translation>Vorheriges Bild</translation>
    </message>
</context>
<context>
    <name>grabwell::WindowClick</name>
    <message>
        <source>Window pick</source>
        <translation>Fensterauswahl</translation>
    </message>
    <message>
        <source>Click the window to capture; Shift picks its top-level window, Escape cancels.</source>
        <translation>Klicken Sie auf das aufzunehmende Fenster; Umschalt wählt sein Hauptfenster, Escape bricht ab.</translation>
    </message>
    <message>
        <source>Click a window</source>
        <translation>Klicken Sie auf ein Fenster</translation>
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
        <source>Cannot open %1: %2</source>
        <translation>%1 lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: it became shorter</source>
        <translation>%1 lässt sich nicht lesen: die Datei ist kürzer geworden</translation>
    </message>
    <message>
        <source>Cannot replace %1: %2</source>
        <translation>%1 lässt sich nicht ersetzen: %2</translation>
    </message>
    <message>
        <source>Cannot restore %1: %2</source>
        <translation>%1 lässt sich nicht wiederherstellen: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: there is no image</source>
        <translation>%1 lässt sich nicht schreiben: es gibt kein Bild</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 lässt sich nicht schreiben: %2</translation>
    </message>
    <message>
        <source>Bitmap image is not valid: %1</source>
        <translation>Das Bitmap-Bild ist nicht gültig: %1</translation>
    </message>
    <message>
        <source>A bitmap of %1 x %2 pixels at %3 bits would need a file of %4 bytes; a bitmap file holds at most 4 GiB</source>
        <translation>Eine Bitmap von %1 x %2 Pixeln mit %3 Bit bräuchte eine Datei von %4 Byte; eine Bitmap-Datei fasst höchstens 4 GiB</translation>
    </message>
    <message>
        <source>Cannot save %1: %2</source>
        <translation>%1 lässt sich nicht speichern: %2</translation>
    </message>
    <message>
        <source>Cannot open the clipboard</source>
        <translation>Die Zwischenablage lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>The clipboard holds no picture</source>
        <translation>Die Zwischenablage enthält kein Bild</translation>
    </message>
    <message>
        <source>The clipboard&apos;s picture cannot be read</source>
        <translation>Das Bild der Zwischenablage lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>A memory block of negative size was asked for</source>
        <translation>Ein Speicherblock negativer Größe wurde verlangt</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2</source>
        <translation>Die Datei %1 lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>Cannot read file %1: %2</source>
        <translation>Die Datei %1 lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>Printing could not be started</source>
        <translation>Der Druck ließ sich nicht starten</translation>
    </message>
    <message>
        <source>Printing failed</source>
        <translation>Der Druck ist gescheitert</translation>
    </message>
    <message>
        <source>The image is empty: there is nothing to print</source>
        <translation>Das Bild ist leer: es gibt nichts zu drucken</translation>
    </message>
    <message>
        <source>The screen width is not known</source>
        <translation>Die Breite des Bildschirms ist nicht bekannt</translation>
    </message>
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
        <source>%1 has changed since it was opened; open it again.</source>
        <translation>%1 hat sich seit dem Öffnen geändert; öffnen Sie die Datei erneut.</translation>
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
</TS>
