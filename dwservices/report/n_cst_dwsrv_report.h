// The report service: changes the report that one DataPane control shows while the program runs, always
// through the control's Modify: texts, computed fields, lines and pictures placed by coordinates or by
// alignment in a band, a background picture, band shifts, borders, colours and fonts, a relative zoom, the
// print look, and composite reports of several DataPane objects. Every change records its reverse as one
// level of an undo stack. Values built from data are escaped and names checked before anything is sent.
#pragma once

#include <string>
#include <vector>

#include "dwservices/base/n_cst_dwsrv.h"
#include "runtime/builtins/platform_enums.h"
#include "services/n_cst_platform.h"

// Declares one service object that edits a report through texts sent to its control and keeps the
// way back. Callers pass nullable values throughout, and most operations come as a full form
// followed by shorter ones that leave parameters out. Forms with the same number of parameters are
// told apart by type alone: alignments in one, Integer coordinates in the other. Operations with
// ab_execute either send their text or hand it back. The protected helpers are shared: push,
// popTop and finish guard the undo depth, describe reads the control, and skipHeldObjectNumbers
// keeps new object names unique.
class zeb_n_cst_dwsrv_report : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_report, n_cst_dwsrv)
public:
    using HAlign = vr::Nullable<vr::Alignment>;
    using VAlign = vr::Nullable<vr::VTextAlign>;
    using NBorder = vr::Nullable<vr::Border>;
    using NCharSet = vr::Nullable<vr::FontCharSet>;
    using NFamily = vr::Nullable<vr::FontFamily>;
    using NPitch = vr::Nullable<vr::FontPitch>;
    using NLineStyle = vr::Nullable<vr::LineStyle>;
    using StringArray = vr::Array<String>;
    using BorderArray = vr::Array<NBorder>;

    // Sets the defaults when the object is created, so the getters have values before the first
    // setter call.
    VR_SCRIPT(int32_t, constructor, ()) override;
    // Gives back the platform object if a text measurement ever fetched it.
    VR_SCRIPT(int32_t, destructor, ()) override;

    // --- undo stack
    VR_FUNC(String, of_undo, (const Integer& ai_numlevels));
    // Undoes every open level at once, by passing a count of 0 to the form above. The answer is ""
    // when the control accepted the reverses, and its refusal text otherwise.
    VR_FUNC(String, of_undo, ());
    // The number of levels that can still be undone, capped at 32767 because the answer has 16
    // bits.
    VR_FUNC(Integer, of_getundolevels, ());
    // Makes the present state of the report the new starting point: nothing in the report changes,
    // but earlier changes can no longer be undone.
    VR_FUNC(void, of_resetundo, ());

    // --- defaults
    VR_FUNC(String, of_getdefaultfontface, ());
    VR_FUNC(Integer, of_getdefaultfontsize, ());
    VR_FUNC(NBorder, of_getdefaultborder, ());
    VR_FUNC(Long, of_getdefaultcolor, ());
    // NULL until of_setdefaultbackcolor has been given a colour, so a caller has to check before
    // using the value.
    VR_FUNC(Long, of_getdefaultbackcolor, ());
    VR_FUNC(NCharSet, of_getdefaultcharset, ());
    // The six setters store what they are given without a check, NULL included, and send nothing
    // to the control. Objects already in the report keep their look, and no undo level is made.
    VR_FUNC(void, of_setdefaultfontface, (const String& as_fontface));
    VR_FUNC(void, of_setdefaultfontsize, (const Integer& ai_fontsize));
    VR_FUNC(void, of_setdefaultborder, (const NBorder& abo_border));
    VR_FUNC(void, of_setdefaultcolor, (const Long& al_color));
    VR_FUNC(void, of_setdefaultbackcolor, (const Long& al_backcolor));
    VR_FUNC(void, of_setdefaultcharset, (const NCharSet& afc_charset));

    // --- measuring
    VR_FUNC(Integer, of_gettextsizepos, (const String& as_text, const String& as_band, const HAlign& aal_halign,
                                         const VAlign& avta_valign, const Boolean& ab_bold, const Boolean& ab_italic,
                                         const Boolean& ab_underline, const String& as_fontface,
                                         const Integer& ai_fontsize, Integer& ai_height, Integer& ai_width,
                                         Integer& ai_x, Integer& ai_y));
    // The height comes before the width in the parameter list; both are Integer, so swapping them
    // compiles without a message. They are written only when the answer is 1 and keep their old
    // values when it is -1.
    VR_FUNC(Integer, of_getpicturesize, (const String& as_pictname, Integer& ai_height, Integer& ai_width));

    // --- band shift
    VR_FUNC(String, of_shiftband, (const String& as_band, const Integer& ai_xunits, const Integer& ai_yunits,
                                   const Boolean& ab_execute));
    // Runs the shift at once. Use the form with ab_execute set to false to get the modification
    // text without sending it.
    VR_FUNC(String, of_shiftband, (const String& as_band, const Integer& ai_xunits, const Integer& ai_yunits));

    // --- texts
    VR_FUNC(String, of_buildtextmodify, (const String& as_type, const String& as_text, const String& as_band,
                                         const Integer& ai_x, const Integer& ai_y, const Integer& ai_height,
                                         const Integer& ai_width, const NBorder& abo_border, const Boolean& ab_bold,
                                         const Boolean& ab_italic, const Boolean& ab_underline,
                                         const String& as_fontface, const Integer& ai_fontsize,
                                         const NCharSet& afc_charset, const Long& al_color, const Long& al_backcolor));
    // The full form has both the alignments and the coordinates, followed by the whole look and
    // ab_execute. Each shorter form leaves out some of these sixteen parameters but keeps the
    // order of the rest.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const HAlign& aal_halign,
                                 const VAlign& avta_valign, const Integer& ai_x, const Integer& ai_y,
                                 const NBorder& abo_border, const Boolean& ab_bold, const Boolean& ab_italic,
                                 const Boolean& ab_underline, const String& as_fontface, const Integer& ai_fontsize,
                                 const NCharSet& afc_charset, const Long& al_color, const Long& al_backcolor,
                                 const Boolean& ab_execute));
    // Placed by alignment, without coordinates. It has fourteen parameters, just as the coordinate
    // form that follows, so the types of the third and fourth arguments decide which one is
    // called. A NULL there should have its type spelled out.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const HAlign& aal_halign,
                                 const VAlign& avta_valign, const NBorder& abo_border, const Boolean& ab_bold,
                                 const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                 const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                 const Long& al_backcolor, const Boolean& ab_execute));
    // Placed by coordinates, without alignments. The x position comes before the y position, both
    // as Integer.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const Integer& ai_x,
                                 const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_bold,
                                 const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                 const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                 const Long& al_backcolor, const Boolean& ab_execute));
    // From here on the aligned forms have no ab_execute, so a caller who wants only the
    // modification text needs one of the forms above.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const HAlign& aal_halign,
                                 const VAlign& avta_valign, const NBorder& abo_border, const Boolean& ab_bold,
                                 const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                 const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                 const Long& al_backcolor));
    // Leaves out both colours. The font face, size and character set still have to be given
    // together.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const HAlign& aal_halign,
                                 const VAlign& avta_valign, const NBorder& abo_border, const Boolean& ab_bold,
                                 const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                 const Integer& ai_fontsize, const NCharSet& afc_charset));
    // Also leaves out the font, but keeps bold, italic and underline. These three are all Boolean,
    // so only their order tells them apart.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const HAlign& aal_halign,
                                 const VAlign& avta_valign, const NBorder& abo_border, const Boolean& ab_bold,
                                 const Boolean& ab_italic, const Boolean& ab_underline));
    // Gives the border but no font, style or colour. With five parameters it has a twin among the
    // coordinate forms.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const HAlign& aal_halign,
                                 const VAlign& avta_valign, const NBorder& abo_border));
    // The shortest aligned form: text, band and the two alignments.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const HAlign& aal_halign,
                                 const VAlign& avta_valign));
    // Starts the coordinate forms without ab_execute. They drop parameters in the same steps as
    // the aligned ones: thirteen here, then eleven, eight, five and four. A change to one group
    // usually needs the same change in the other.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const Integer& ai_x,
                                 const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_bold,
                                 const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                 const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                 const Long& al_backcolor));
    // The coordinate form without colours, matching the aligned form of eleven parameters.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const Integer& ai_x,
                                 const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_bold,
                                 const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                 const Integer& ai_fontsize, const NCharSet& afc_charset));
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const Integer& ai_x,
                                 const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_bold,
                                 const Boolean& ab_italic, const Boolean& ab_underline));
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const Integer& ai_x,
                                 const Integer& ai_y, const NBorder& abo_border));
    // The shortest coordinate form. Its count of four equals that of the shortest aligned form, so
    // Integer arguments are what select it.
    VR_FUNC(String, of_addtext, (const String& as_text, const String& as_band, const Integer& ai_x,
                                 const Integer& ai_y));

    // --- computed fields (the same forms; the coordinate forms with and without a border swap places)
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign, const Integer& ai_x, const Integer& ai_y,
                                    const NBorder& abo_border, const Boolean& ab_bold, const Boolean& ab_italic,
                                    const Boolean& ab_underline, const String& as_fontface,
                                    const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                    const Long& al_backcolor, const Boolean& ab_execute));
    // Takes an expression where of_addtext takes a text, and is otherwise laid out like the
    // aligned form there. Both are plain String parameters, so the compiler cannot notice when one
    // is passed for the other.
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign, const NBorder& abo_border, const Boolean& ab_bold,
                                    const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                    const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                    const Long& al_backcolor, const Boolean& ab_execute));
    // The coordinate counterpart with the same fourteen places; again the third and fourth
    // argument types choose between the two.
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const Integer& ai_x,
                                    const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_bold,
                                    const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                    const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                    const Long& al_backcolor, const Boolean& ab_execute));
    // The aligned forms without ab_execute begin here and shrink from thirteen parameters to four,
    // losing the colours, the font, the styles and the border in that order.
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign, const NBorder& abo_border, const Boolean& ab_bold,
                                    const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                    const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                    const Long& al_backcolor));
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign, const NBorder& abo_border, const Boolean& ab_bold,
                                    const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                    const Integer& ai_fontsize, const NCharSet& afc_charset));
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign, const NBorder& abo_border, const Boolean& ab_bold,
                                    const Boolean& ab_italic, const Boolean& ab_underline));
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign, const NBorder& abo_border));
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign));
    // The coordinate forms without ab_execute begin here, with the same steps as the aligned ones.
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const Integer& ai_x,
                                    const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_bold,
                                    const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                    const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                    const Long& al_backcolor));
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const Integer& ai_x,
                                    const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_bold,
                                    const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                    const Integer& ai_fontsize, const NCharSet& afc_charset));
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const Integer& ai_x,
                                    const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_bold,
                                    const Boolean& ab_italic, const Boolean& ab_underline));
    // The form without a border stands before the one with it. The order of declaration has no
    // effect on which overload is called.
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const Integer& ai_x,
                                    const Integer& ai_y));
    VR_FUNC(String, of_addcompute, (const String& as_expr, const String& as_band, const Integer& ai_x,
                                    const Integer& ai_y, const NBorder& abo_border));

    // --- lines
    VR_FUNC(String, of_addline, (const String& as_band, const NLineStyle& als_style, const Integer& ai_width,
                                 const VAlign& avta_valign, const Integer& ai_x1, const Integer& ai_y1,
                                 const Integer& ai_x2, const Integer& ai_y2, const Long& al_color,
                                 const Long& al_backcolor, const Boolean& ab_execute));
    // Takes the two end points and no vertical alignment. The points are given as x1, y1, x2, y2,
    // four Integers whose order the compiler cannot check.
    VR_FUNC(String, of_addline, (const String& as_band, const NLineStyle& als_style, const Integer& ai_width,
                                 const Integer& ai_x1, const Integer& ai_y1, const Integer& ai_x2,
                                 const Integer& ai_y2, const Long& al_color, const Long& al_backcolor,
                                 const Boolean& ab_execute));
    // Takes a vertical alignment instead of end points. With ab_execute it has seven parameters,
    // as many as the end point form without colours, and the type of the fourth argument separates
    // them.
    VR_FUNC(String, of_addline, (const String& as_band, const NLineStyle& als_style, const Integer& ai_width,
                                 const VAlign& avta_valign, const Long& al_color, const Long& al_backcolor,
                                 const Boolean& ab_execute));
    // End points and colours, without ab_execute. The width of the line comes before the points,
    // so five Integers stand in a row.
    VR_FUNC(String, of_addline, (const String& as_band, const NLineStyle& als_style, const Integer& ai_width,
                                 const Integer& ai_x1, const Integer& ai_y1, const Integer& ai_x2,
                                 const Integer& ai_y2, const Long& al_color, const Long& al_backcolor));
    VR_FUNC(String, of_addline, (const String& as_band, const NLineStyle& als_style, const Integer& ai_width,
                                 const Integer& ai_x1, const Integer& ai_y1, const Integer& ai_x2,
                                 const Integer& ai_y2));
    // Alignment and both colours, without ab_execute.
    VR_FUNC(String, of_addline, (const String& as_band, const NLineStyle& als_style, const Integer& ai_width,
                                 const VAlign& avta_valign, const Long& al_color, const Long& al_backcolor));
    // The shortest line: band, style, width and vertical alignment.
    VR_FUNC(String, of_addline, (const String& as_band, const NLineStyle& als_style, const Integer& ai_width,
                                 const VAlign& avta_valign));

    // --- pictures
    VR_FUNC(String, of_addpicture, (const String& as_filename, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign, const Integer& ai_x, const Integer& ai_y,
                                    const NBorder& abo_border, const Boolean& ab_execute));
    // Placed by alignment; no form for pictures takes a size, only a position or an alignment. The
    // coordinate form after it has the same six places and differs in the types of the third and
    // fourth.
    VR_FUNC(String, of_addpicture, (const String& as_filename, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign, const NBorder& abo_border, const Boolean& ab_execute));
    VR_FUNC(String, of_addpicture, (const String& as_filename, const String& as_band, const Integer& ai_x,
                                    const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_execute));
    // The four forms from here on have no ab_execute: two aligned and two by coordinates, each
    // with and without a border.
    VR_FUNC(String, of_addpicture, (const String& as_filename, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign, const NBorder& abo_border));
    VR_FUNC(String, of_addpicture, (const String& as_filename, const String& as_band, const HAlign& aal_halign,
                                    const VAlign& avta_valign));
    VR_FUNC(String, of_addpicture, (const String& as_filename, const String& as_band, const Integer& ai_x,
                                    const Integer& ai_y, const NBorder& abo_border));
    VR_FUNC(String, of_addpicture, (const String& as_filename, const String& as_band, const Integer& ai_x,
                                    const Integer& ai_y));
    VR_FUNC(String, of_setbackground, (const String& as_filename, const Boolean& ab_sizetofit, const Integer& ai_x,
                                       const Integer& ai_y, const Integer& ai_height, const Integer& ai_width,
                                       const Boolean& ab_execute));
    // Leaves out ab_sizetofit and ab_execute. After the position the height comes before the
    // width, as in the full form and in the measuring functions.
    VR_FUNC(String, of_setbackground, (const String& as_filename, const Integer& ai_x, const Integer& ai_y,
                                       const Integer& ai_height, const Integer& ai_width));
    VR_FUNC(String, of_setbackground, (const String& as_filename, const Integer& ai_x, const Integer& ai_y));
    // Takes an x position alone, without a y position; the last form takes the file name only.
    VR_FUNC(String, of_setbackground, (const String& as_filename, const Integer& ai_x));
    VR_FUNC(String, of_setbackground, (const String& as_filename));

    // --- borders, colours, fonts of existing objects ("*": every visible object of the band, or of all)
    VR_FUNC(String, of_setborder, (const NBorder& abo_border, const String& as_name, const String& as_band,
                                   const Boolean& ab_execute));
    // Without ab_execute. The object name comes before the band, the other way round from the
    // adding functions, where the band follows the text; both are String, so a swap compiles.
    VR_FUNC(String, of_setborder, (const NBorder& abo_border, const String& as_name, const String& as_band));
    VR_FUNC(String, of_setborder, (const NBorder& abo_border, const String& as_name));
    VR_FUNC(String, of_setborder, (const NBorder& abo_border));
    VR_FUNC(String, of_setcolor, (const Long& al_color, const Long& al_backcolor, const String& as_name,
                                  const String& as_band, const Boolean& ab_execute));
    // Two Long colours come first, the text colour before the back colour, and then the name and
    // the band as in of_setborder.
    VR_FUNC(String, of_setcolor, (const Long& al_color, const Long& al_backcolor, const String& as_name,
                                  const String& as_band));
    VR_FUNC(String, of_setcolor, (const Long& al_color, const Long& al_backcolor, const String& as_name));
    // Colours only, with neither a name nor a band to narrow the choice.
    VR_FUNC(String, of_setcolor, (const Long& al_color, const Long& al_backcolor));
    VR_FUNC(String, of_setfont, (const String& as_fontface, const Integer& ai_fontsize, const NFamily& aff_fontfamily,
                                 const NPitch& afp_fontpitch, const Boolean& ab_bold, const Boolean& ab_italic,
                                 const Boolean& ab_underline, const String& as_name, const String& as_band,
                                 const Boolean& ab_execute));
    // Takes the family and pitch but no character set, unlike the functions that add texts. This
    // form leaves out only ab_execute.
    VR_FUNC(String, of_setfont, (const String& as_fontface, const Integer& ai_fontsize, const NFamily& aff_fontfamily,
                                 const NPitch& afp_fontpitch, const Boolean& ab_bold, const Boolean& ab_italic,
                                 const Boolean& ab_underline, const String& as_name, const String& as_band));
    VR_FUNC(String, of_setfont, (const String& as_fontface, const Integer& ai_fontsize, const NFamily& aff_fontfamily,
                                 const NPitch& afp_fontpitch, const Boolean& ab_bold, const Boolean& ab_italic,
                                 const Boolean& ab_underline, const String& as_name));
    VR_FUNC(String, of_setfont, (const String& as_fontface, const Integer& ai_fontsize, const NFamily& aff_fontfamily,
                                 const NPitch& afp_fontpitch, const Boolean& ab_bold, const Boolean& ab_italic,
                                 const Boolean& ab_underline));
    // From here on the three style switches are left out as well, so the name follows the pitch
    // directly. The fifth argument is therefore a String here and a Boolean in the forms above.
    VR_FUNC(String, of_setfont, (const String& as_fontface, const Integer& ai_fontsize, const NFamily& aff_fontfamily,
                                 const NPitch& afp_fontpitch, const String& as_name, const String& as_band));
    VR_FUNC(String, of_setfont, (const String& as_fontface, const Integer& ai_fontsize, const NFamily& aff_fontfamily,
                                 const NPitch& afp_fontpitch, const String& as_name));
    VR_FUNC(String, of_setfont, (const String& as_fontface, const Integer& ai_fontsize, const NFamily& aff_fontfamily,
                                 const NPitch& afp_fontpitch));

    // --- printing, zoom, composite
    VR_FUNC(String, of_prepprint, (const Boolean& ab_convertheader));
    // Adds a switch for the cancel dialog to the header conversion that of_prepprint also takes.
    // Both are Boolean, with the header first.
    VR_FUNC(String, of_printreport, (const Boolean& ab_convertheader, const Boolean& ab_canceldialog));
    VR_FUNC(String, of_printreport, (const Boolean& ab_convertheader));
    // Takes a percentage of the present zoom, not a new zoom value: 100 keeps it, and 50 halves
    // it. A NULL percentage gives a NULL answer and changes nothing.
    VR_FUNC(String, of_setrelativezoom, (const Integer& ai_zoompct));
    // Takes parallel lists: the names of the DataPane objects, and the footer, slide and border
    // settings. The answer is an Integer, not the String of the other operations that change the
    // report, so it must not be tested against "".
    VR_FUNC(Integer, of_createcomposite, (const StringArray& as_datapane, const Boolean& ab_vertical,
                                          const StringArray& as_trailfooter, const StringArray& as_slide,
                                          const BorderArray& abo_border));

protected:
    // One undo level: the reverse of one call.
    void push(std::string reverse);
    // Takes the newest level off again (a step whose reverse a larger call folds into its own).
    std::string popTop();
    // The end of every changing call: with execute, one Modify, and when the DataPane refuses it the levels
    // pushed since `levelBefore` are taken back, so that the stack never holds the reverse of a change that
    // was not made. Without execute, the text itself.
    String finish(const std::string& modification, const Boolean& ab_execute, int32_t levelBefore);
    // Reads one property or several from the control as text. The reference goes through checked()
    // first, as it does before each Modify in this service.
    std::string describe(const std::string& request);
    // The reverse of one attribute change: the value as Describe answered it, in its own form; an attribute
    // the object did not hold (Describe answered its default) is unset again.
    std::string reverseOf(const std::string& name, const std::string& attr, const std::string& answer);
    // Raises the counter of added objects past every "add_obj_<n>" the DataPane already holds: a service
    // switched off and on again, or a definition saved with added objects, continues their numbering. The
    // objects are listed once; after that one look at the next name tells whether anything else took it.
    void skipHeldObjectNumbers();
    // "Error!  Invalid DW Unit" when the report counts in units other than its own or pixels, else "".
    std::string unitsRefusal();
    // Asks the control for "Datapane.<band>.Height" at each call. The height is not kept, because
    // of_shiftband and its undo change it.
    int32_t bandHeight(const std::string& band);
    // The parent window the measuring controls open on; null when the control sits on none.
    vr::Ref<vr::Window> measuringWindow();
    // Texts and computed fields: the shared body of both full forms.
    String addTextObject(const std::string& type, const String& as_text, const String& as_band,
                         const HAlign& aal_halign, const VAlign& avta_valign, const Integer& ai_x,
                         const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_bold,
                         const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                         const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                         const Long& al_backcolor, const Boolean& ab_execute);
    // The "*" frame of the border, colour and font operations: one call per chosen object, folded into one level.
    template <class PerObject>
    String forEachObject(const String& as_band, const Boolean& ab_execute, PerObject perObject);

    // Its size is at least ii_undolevel at all times: push grows it before writing, and nothing
    // shrinks it. Read it through the depth, never through size() or back(), which can reach a
    // dead entry.
    std::vector<std::string> is_undo;  // entry k at index k - 1; entries above the depth are dead
    String is_defaultfontface;
    // Widened to 32 bits: a wrapped counter would hand out a name twice, a wrapped depth lose levels.
    int32_t ii_objectnum = 1;
    // Set just before the listing and not cleared afterwards, so later adds ask only about the
    // next name.
    bool ib_heldnumbersread = false;  // skipHeldObjectNumbers has listed the DataPane's objects once
    // The number of live undo entries, never below 0. push raises it; popTop, finish, of_undo and
    // of_resetundo lower it. Code that pushes several levels for one change must note the depth
    // beforehand and hand it to finish.
    int32_t ii_undolevel = 0;
    // Nullable like the other defaults, because the setter accepts NULL; code that reads it has to
    // allow for that.
    Integer ii_defaultfontsize;
    Long il_defaultcolor;
    Long il_defaultbackcolor;
    NBorder ibo_defaultborder;
    NCharSet ifc_defaultcharset;
    // Empty until of_gettextsizepos first needs it, then kept for later measurements, so that only
    // the first call has to fetch it. f_setplatform both fills it and releases it.
    vr::Ref<n_cst_platform> inv_platform;
};
// The class is built in three layers, each naming the one below it as its second argument, so
// their order cannot change. VR_DEFINE in the source file lists the same three names.
VR_LAYER(zev_n_cst_dwsrv_report, zeb_n_cst_dwsrv_report);
VR_LAYER(n_cst_dwsrv_report, zev_n_cst_dwsrv_report);
