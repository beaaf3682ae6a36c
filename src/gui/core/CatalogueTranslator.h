// CatalogueTranslator: the program's tr() texts from the language catalogues.
//
// Forms write their captions in English through tr(); the catalogues hold each text
// under its English msgid (and the program's own texts under their identifiers), so
// one QTranslator over TLang serves every window. A text the catalogue does not hold
// is left to the next translator (Qt's own texts) and finally to the English source.
#pragma once

#include <QTranslator>

namespace vant {

class TCatalogueTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override;
  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
};

}  // namespace vant
