// Writes the user's guide: the HTML text given is laid out on Letter pages with page
// numbers and written as a PDF whose title names the guide.
//     hv_userguide UserGuide.html "out.pdf"
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: hv_userguide guide.html out.pdf\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "hv_userguide: cannot read %s\n", argv[1]);
        return 1;
    }
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setTitle(QStringLiteral("Quillfen Rovado - User's Guide"));
    writer.setCreator(QStringLiteral("hv_userguide"));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(54, 54, 54, 54), QPageLayout::Point);
    writer.setResolution(72);

    QTextDocument guide;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    guide.setDefaultFont(font);
    guide.setHtml(QString::fromUtf8(source.readAll()));
    const QRectF body = writer.pageLayout().paintRect(QPageLayout::Point);
    const double footer = 24;
    guide.setPageSize(QSizeF(body.width(), body.height() - footer));

    // One page of the document per page of the PDF, numbered at its foot.
    QPainter painter(&writer);
    const int pages = guide.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        painter.translate(0, -page * guide.pageSize().height());
        guide.drawContents(&painter, QRectF(0, page * guide.pageSize().height(), body.width(), guide.pageSize().height()));
        painter.restore();
        painter.setFont(font);
        painter.drawText(QRectF(0, body.height() - footer, body.width(), footer), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
    }
    return painter.end() ? 0 : 1;
}
