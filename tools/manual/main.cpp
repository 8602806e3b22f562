// quillane-manual SOURCE.md OUTPUT.pdf: renders the user manual, written in
// Markdown, to an A4 PDF with the Japanese font embedded.
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cstdio>

namespace {

// The families are in order of preference: Qt takes the second where the first is not installed.
QFont manualFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPointSize(10);
    return font;
}

const QColor HeadingColour(0x1F, 0x3B, 0x5C);

// Airy lines, headings in the program's blue with room above them.
void polishBlocks(QTextDocument& document)
{
    // One cursor serves the whole walk; block formats are copies, so each change must be written
    // back through it.
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(145, QTextBlockFormat::ProportionalHeight);
        format.setBottomMargin(5);
        const int level = format.headingLevel();
        if (level > 0) {
            // Level 1 gets no room above it, deeper levels 16, and ordinary paragraphs (level 0)
            // skip this branch.
            format.setTopMargin(level == 1 ? 0 : 16);
            format.setBottomMargin(8);
            cursor.select(QTextCursor::BlockUnderCursor);
            QTextCharFormat heading;
            heading.setForeground(HeadingColour);
            // Merging changes the colour alone, so the size and weight the Markdown import gave
            // the heading stay.
            cursor.mergeCharFormat(heading);
            // The selection can take in the separator before the block, so without this the
            // heading's block format would reach the paragraph above as well.
            cursor.clearSelection();
        }
        cursor.setBlockFormat(format);
    }
}

// Tables with thin grey rules, padded cells and a tinted header row.
void polishTables(QTextDocument& document)
{
    // Each cell holds a block of its own, so a table of 3 rows and 4 columns is met at least 12
    // times; the set lets it be formatted once.
    QSet<QTextTable*> done;
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextTable* table = cursor.currentTable();
        if (!table || done.contains(table))
            continue;
        done.insert(table);
        QTextTableFormat format = table->format();
        format.setBorder(0.5);
        format.setBorderBrush(QColor(0xA9, 0xB4, 0xC0));
        format.setBorderCollapse(true);
        format.setCellPadding(4);
        table->setFormat(format);
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(0, column);
            // Starts from the cell's own format, so that only the background changes.
            QTextCharFormat header = cell.format();
            header.setBackground(QColor(0xE4, 0xEB, 0xF2));
            cell.setFormat(header);
        }
    }
}

}  // namespace

// Returns 2 for a wrong argument count and 1 for a file error. The application object comes first
// because Qt's fonts need it; the text is polished after the import, which replaces the document's
// content, and before printing.
int main(int argc, char* argv[])
{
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
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    polishBlocks(document);
    polishTables(document);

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
