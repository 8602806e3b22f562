// quillane-manual SOURCE.md OUTPUT.pdf: renders the user manual, written in
// Markdown, to an A4 PDF with the Japanese font embedded.
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

QFont manualFont() {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPointSize(10);
    return font;
}

// Headings in the program's blue, tables with thin rules, airy lines.
const char* const StyleSheet =
    "h1 { color: #1f3b5c; font-size: 20pt; }"
    "h2 { color: #1f3b5c; font-size: 15pt; margin-top: 18px; }"
    "h3 { color: #2e7d8c; font-size: 12pt; margin-top: 12px; }"
    "th { background-color: #e4ebf2; }"
    "p, li { line-height: 140%; }";

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: quillane-manual SOURCE.md OUTPUT.pdf\n", stderr);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    QTextDocument document;
    document.setDefaultFont(manualFont());
    document.setDefaultStyleSheet(QString::fromLatin1(StyleSheet));
    document.setMarkdown(QString::fromUtf8(source.readAll()));

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("Quillane 取り扱い説明書"));
    pdf.setCreator(QStringLiteral("Quillane"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setResolution(300);
    document.print(&pdf);
    if (!QFile::exists(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
