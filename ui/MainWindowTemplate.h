#pragma once

class TemplateDialog;

// Creates every control of template 102 in the dialog, each at its template
// rectangle and with its template text, of the class the window attaches.
void BuildMainWindowTemplate(TemplateDialog& dialog);
