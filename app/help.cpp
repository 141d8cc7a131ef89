/*
 * Fills the help window with two texts that read as one table and answers that window's events.
 * The texts are set once at start-up; after that the window is only shown and hidden, so they stay
 * in its controls. The main window's F1 item brings it up.
 */
#include "app/help.h"

#include "app/globals.h"
#include "app/registry.h"
#include "forms/hilfedialog.h"
#include "platform/pf.h"

namespace app {

void BuildMainWindowKeyHelp(pf::Text* keyColumn, pf::Text* explanationColumn) {
    const pf::Text& name = programName;
    // Row n of one column stands beside row n of the other; an empty cell is an empty line.
    const pf::Text rows[35][2] = {
        {"ESC", "Kennfeld/-linie bearbeiten beenden"},
        {"F1", "diese Hilfe anzeigen"},
        {"shift+F1", "Rücksetzten der Position Hauptfenster und Systemfenster"},
        {"F3", "Kennfeld Einspritzwinkel zu Drehzahl und Drosselklappe: Stüztpunktgruppe erhöhen"},
        {"F4", "Kennfeld Einspritzwinkel zu Drehzahl und Drosselklappe: Stüztpunktgruppe erniedrigen"},
        {"F5", "Kennfeld Einspritzwinkel zu Drehzahl und Drosselklappe bearbeiten"},
        {"F6", "Kennlinie Einspritzkorrektur nach Ansauglufttemperatur bearbeiten"},
        {"F7", "Kennlinie Einspritzkorrektur nach Motortemperatur bearbeiten"},
        {"F8", "Kennlinie Zündwinkel vor O.T. nach Drehzahl bearbeiten"},
        {"F10", name + " Beenden"},
        {"F11", "Leistungsvergleich starten"},
        {"F12", "Leistungsvergleich stoppen"},
        {"Pfeil hoch", "Cursor bewegen"},
        {"Pfeil runter", "Cursor bewegen"},
        {"Pfeil rechts", "Cursor bewegen"},
        {"Pfeil links", "Cursor bewegen"},
        {"+  (shift +)", "Kennfeld/-linienwert um 1 (10) erhöhen"},
        {"-   (shift -)", "Kennfeld/-linienwert um 1 (10) erniedrigen"},
        {"", ""},
        {"-> EEPROM", "Die im Speicher der ORV befindlichen Daten werden ins EEPROM der ORV kopiert"},
        {"-> PC", "Die Daten der ORV werden zur " + name + " kopiert"},
        {"-> ORV", "Die Daten in der " + name + " werden zur ORV kopiert"},
        {"Laden", "Es wird ein ORV-Setup von einem Datenträger in die " + name + " geladen"},
        {"Speichern", "Es wird aus den Setup-Daten in der " + name + " eine Datei erstellt"},
        {"Einstellungen", "Das Einstellungen-Fenster wird aktiviert"},
        {"Test", "Das Test-Fenster wird aktiviert"},
        {"Grossbild", "Anzeige des Werkstattbildschirms"},
        {"System", "Das System-Fenster wird aktiviert"},
        {"Lern-Modus", "Das Fenster Lern-Modus wird aktiviert."},
        {"Logger", "Das Logger-Fenster wird aktiviert."},
        {"Leistungsvergleich", "Das Fenster Leistungsvrgleich wird aktiviert."},
        {"", ""},
        {"verf. Ports?", "Aktualisiert die Liste der verfügbaren seriellen Ports"},
        {"", ""},
        {"Details...", "...gibt's in der Bedienungsanleitung :-)"},
    };
    *keyColumn = "Hauptfenster Tasten\r\r";
    *explanationColumn = "Erklärung\r\r";
    // Each cell adds exactly one CR, and only this keeps the columns level. A CR inside a cell
    // would push every later row of that column one line down.
    for (const auto& row : rows) {
        *keyColumn += row[0] + "\r";
        *explanationColumn += row[1] + "\r";
    }
}

void ShowMainWindowKeyHelp() {
    pf::Text keys, explanations;
    BuildMainWindowKeyHelp(&keys, &explanations);
    pf::SetControlText(forms::helpKeysText, keys);
    pf::SetControlText(forms::helpExplanationsText, explanations);
}

// This window has no open flag, so closing hides it directly instead of clearing a flag first.
// Events other than the three cases are ignored.
void HandleHelpWindowEvents() {
    switch (currentEvent) {
        case pf::EV_SIZE:
            FitScrollAreaToWindow(forms::helpWindow, forms::helpScrollArea);
            break;
        case pf::EV_MAXIMISE:
            // Maximising does not fill the screen: the window returns to its design size, centred,
            // and is then activated.
            RestoreDesignSize(forms::helpWindow, forms::helpScrollArea);
            pf::ActivateWindow(forms::helpWindow);
            break;
        case pf::EV_CLOSE:
            pf::HideWindow(forms::helpWindow);
            break;
        default:
            break;
    }
}

}  // namespace app
