/*
 * Holds word lists as lines of comma-separated text and takes them apart one item at a time. The
 * lists follow one another in a fixed order: months, first names, last names, taglines. The reader
 * goes through its lines as if they were one long list, keeping its place in line_ and pos_
 * between calls. Nothing in the data marks where one list ends and the next begins, so the code
 * that reads it must know this from the number of items taken. Adding or removing an item
 * therefore shifts all that follow.
 */
#include "utilities/maker_lists.h"

#include <array>
#include <string_view>

namespace brim {

namespace {

// Commas inside the quotes separate items; commas after the quotes separate lines. Without the
// latter the compiler joins two neighbouring strings, so "December" and " Tony" would become the
// single item "December Tony" and every later item would move up by one. There is no way to escape
// a comma, which is why the taglines do without them; quotation marks are ordinary characters. An
// item cannot run from one array entry into the next, since the end of an entry ends the item too.
// The array's size follows from its entries and needs no care.
constexpr std::array kMakerData{
    // the month names
    " January, February, March, April, May, June, July, August, September, October, November, "
    "December",
    // first names
    " Tony, John, Robert, Kevin, Aaron, Abigail, Adrian, Agnes, Alan, Alex, Alice, Alicia, Allen, "
    "Alvin, Amanda, Amber, Amos, Andrea",
    " Andrew, Angela, Ann, Anthony, April, Archie, Arnold, Arthur, Audrey, Barry, Beatrice, Becky, "
    "Ben, Bert, Beth, Betty, Beverly",
    " Billy, Blake, Bob, Boyd, Brad, Brandon, Brenda, Brian, Bruce, Bryan, Byron, Camille, Carl, "
    "Carla, Carol, Caroline, Carrie, Casey",
    " Chad, Charles, Charlene, Chester, Chris, Christine, Cindy, Clara, Clarence, Claude, "
    "Clifford, Clyde, Colleen, Connie, Curtis",
    " Cynthia, Daisy, Dale, Dana, Daniel, Darlene, Dave, David, Dawn, Dean, Deborah, Dennis, "
    "Derek, Diane, Don, Donald, Donna, Dorothy",
    " Doug, Duane, Dwight, Eddie, Edgar, Edith, Edna, Eileen, Elaine, Eleanor, Elmer, Elsie, "
    "Emily, Emma, Erica, Ernest, Ethel, Eva",
    " Evelyn, Felix, Fern, Frances, Francis, Frank, Fred, Gary, Gene, Geneva, Gerald, Gina, Glen, "
    "Gloria, Grace, Greg, Gwen, Hank",
    " Harriet, Harvey, Hazel, Helen, Henry, Herbert, Herman, Howard, Hugh, Ida, Iris, Irving, "
    "Isaac, Ivan, Jackie, Jacob, James, Jamie",
    " Janet, Janice, Jason, Jeff, Jennifer, Jerry, Jesse, Jim, Joan, Joanne, Joel, Johnny, "
    "Jonathan, Joseph, Joy, Joyce, Juanita",
    " Judith, Julia, Julie, June, Kate, Kathleen, Kathy, Keith, Ken, Kim, Kirk, Kurt, Laura, "
    "Lawrence, Leah, Lena, Leo, Leon, Leroy",
    " Lester, Lewis, Lillian, Lisa, Lloyd, Lois, Lonnie, Lori, Louis, Louise, Lucille, Lydia, "
    "Lyle, Lynn, Marcia, Margaret, Maria",
    " Marie, Mario, Marion, Mark, Martha, Martin, Marvin, Mary, Maurice, Max, Melvin, Michael, "
    "Milton, Miriam, Mitchell, Monica, Morris",
    " Nancy, Naomi, Neil, Nelson, Nick, Nina, Nora, Norma, Norman, Oliver, Opal, Oscar, Otis, Pat, "
    "Patricia, Patrick, Paula, Pearl",
    " Peggy, Penny, Pete, Phil, Phyllis, Quentin, Ralph, Randy, Ray, Regina, Rex, Rhonda, Rick, "
    "Roger, Ron, Rosa, Ross, Roy, Ruby",
    " Russell, Sally, Sam, Sandra, Sara, Seth, Sharon, Sheila, Sidney, Stan, Stella, Steve, Sue, "
    "Susan, Sylvia, Ted, Terry, Thelma",
    " Theodore, Todd, Tom, Tracy, Travis, Tyler, Valerie, Vera, Vicki, Victor, Viola, Virgil, "
    "Wallace, Walter, Wanda, Warren, Wendy",
    " Wesley, Wilma, Zachary, Zelda",
    // last names
    " Brown, Smith, Jones, Johnson, Taylor, Abbott, Acker, Adams, Aldridge, Allison, Alvarez, "
    "Anderson, Andrews, Archer, Arnold, Ashby",
    " Atkins, Austin, Avery, Bailey, Baldwin, Ball, Banks, Barber, Barker, Barlow, Barrett, "
    "Barton, Bates, Baxter, Beck, Becker, Bell",
    " Benson, Berry, Bishop, Black, Blackwell, Blair, Bolton, Bond, Booth, Bowen, Bowman, Boyd, "
    "Brady, Brennan, Brewer, Briggs, Brock",
    " Brooks, Buchanan, Buckley, Bullock, Burke, Burns, Burton, Butler, Byrd, Cain, Caldwell, "
    "Calhoun, Cameron, Cannon, Carlson",
    " Carpenter, Carr, Carroll, Carson, Carver, Case, Casey, Chambers, Chandler, Chapman, "
    "Christie, Clark, Clayton, Cobb, Cochran, Cole",
    " Collier, Collins, Compton, Conner, Conway, Cook, Cooper, Cox, Craig, Crane, Crawford, "
    "Crosby, Cross, Curry, Curtis, Dalton",
    " Daniels, Davenport, Davidson, Dawson, Day, Dean, Decker, Delaney, Dennis, Dixon, Dodge, "
    "Donovan, Dorsey, Douglas, Doyle, Duffy",
    " Duncan, Dunn, Durham, Dyer, Eaton, Elliott, Ellis, Emerson, English, Erickson, Evans, "
    "Farley, Farmer, Ferguson, Fields, Finch",
    " Fisher, Fleming, Fletcher, Flynn, Foley, Forbes, Ford, Fowler, Fox, Franklin, Fraser, "
    "Freeman, Frost, Gallagher, Gardner, Garner",
    " Garrett, Gates, Gibbs, Gibson, Gill, Glover, Goodman, Gordon, Graham, Grant, Gray, Green, "
    "Gregory, Griffin, Grimes, Guthrie, Hall",
    " Hamilton, Hammond, Hancock, Hardy, Harmon, Harris, Hart, Harvey, Hawkins, Hayes, Haynes, "
    "Hendricks, Henry, Hensley, Hicks",
    " Higgins, Hill, Hodges, Hoffman, Holland, Holmes, Holt, Hooper, Horton, Houston, Howard, "
    "Howell, Hubbard, Hudson, Hughes, Hunt",
    " Hunter, Hurley, Hutchins, Ingram, Jackson, Jacobs, James, Jarvis, Jenkins, Jennings, Jensen, "
    "Kelley, Kemp, Kennedy, Kent, Kerr",
    " Kidd, Kirby, Kirk, Klein, Knight, Knox, Lambert, Lang, Larson, Lawrence, Lawson, Leach, Lee, "
    "Lindsey, Little, Lloyd, Logan, Long",
    " Lowe, Lynch, Lyons, Mack, Maddox, Malone, Mann, Marsh, Marshall, Martin, Mason, Mathews, "
    "Maxwell, Mayer, McBride, McCarthy, McCoy",
    " McDaniel, McGee, Mercer, Merrill, Meyer, Miles, Miller, Mills, Mitchell, Moody, Moore, "
    "Morgan, Morris, Morrison, Morton, Mullins",
    " Murphy, Murray, Myers, Nash, Neal, Newman, Newton, Nichols, Nixon, Noble, Nolan, Norris, "
    "Norton, Oliver, Olsen, O'Neal, Osborne",
    " Padilla, Page, Palmer, Parker, Parsons, Patton, Pearson, Perkins, Perry, Peters, Peterson, "
    "Phelps, Pierce, Pittman, Porter",
    " Potter, Powell, Pratt, Price, Pruitt, Quinn, Ramsey, Randall, Rankin, Reed, Reese, Reeves, "
    "Reid, Reynolds, Rhodes, Richards",
    " Riley, Roberts, Robinson, Rogers, Rollins, Rose, Rowe, Russell, Ryan, Salazar, Sanders, "
    "Sawyer, Schneider, Scott, Sellers, Sexton",
    " Shaffer, Shannon, Shaw, Shelton, Shepherd, Sherman, Simmons, Simpson, Skinner, Slater, "
    "Sloan, Snyder, Spencer, Stafford, Stark",
    " Steele, Stevens, Stewart, Stone, Stuart, Summers, Sutton, Swanson, Sweeney, Tanner, Tate, "
    "Thompson, Thornton, Todd, Townsend",
    " Tucker, Turner, Underwood, Vance, Vaughn, Wade, Walker, Wallace, Walton, Ward, Warner, "
    "Warren, Waters, Watkins, Watson, Webb",
    " Weber, Webster, Welch, Wells, West, Whitaker, White, Whitney, Wilcox, Wilkins, Williams, "
    "Wilson, Winters, Wolfe, Wood, Woodward",
    " Wright, York, Young, Zimmerman",
    // taglines
    " My modem and I have a very close relationship., I called this board before it was cool.",
    " Ask me about my 14.4 and watch me talk for an hour., Downloading happiness at 2400 baud.",
    " Be nice to the sysop. The sysop has the delete key., I came for the files and stayed for the "
    "people.",
    " Brb... my mom needs the phone line., This message was typed with two fingers and a lot of "
    "love.",
    " Upload ratio? I thought you said upload potato., The busy signal is just the board playing "
    "hard to get.",
    " One more door game and then I'll go to bed. Honest., Real callers read the bulletins first.",
    " Hello from the land of the blinking cursor., I put the \"fun\" in \"function key\"., Sysops "
    "never sleep. They just go offline.",
    " Life is short. Call the board anyway., Carrier detected. Happiness detected.",
    " I'd tell you a joke about ANSI but it has too many colors., Warning: may contain traces of "
    "line noise.",
    " Nothing says friendship like sharing a phone line., Save early. Save often. Save the sysop.",
    " Hang up? Never! Well maybe at dinner., Today's forecast: 100% chance of messages.",
    " Please do not feed the door games after midnight., Wanted: more hours in a day for calling "
    "boards.",
    " My cat walked on the keyboard and posted this., Every baud counts., Greetings from node two. "
    "Node one says hi too.",
    " I spent my allowance on a faster modem., Someday I'll read the whole manual. Someday., "
    "Behind every great board is a tired sysop.",
    " Echo mail: where my voice travels further than I do., Just here to say hello and leave a "
    "smile.",
    " Reading the message base one line at a time., Did someone say free file section?, The chat "
    "key is the best key on the keyboard.",
    " Do not disturb: high score in progress., I'll stop calling when the phone company stops "
    "billing.",
    " My hard drive is full of good intentions., Typing this between bites of cold pizza.",
    " Welcome to the future. Please mind the cables., Nobody panic. It's just a parity error.",
    " Sysop of my heart and king of my disk space., Another day another download., Friends don't "
    "let friends use 300 baud.",
    " Sorry about the typo. Blame the line noise., I ran out of witty things to say. This is it.",
    " Stop by the file area and say hi to my uploads., My keyboard has crumbs from three different "
    "decades.",
    " Turn up the volume. That's the handshake song., Don't worry. The board is faster than it "
    "looks.",
    " Life happens between the busy signals., Hi mom! I'm on the computer again., I read the "
    "rules. Then I read them again.",
    " Nobody told me there would be message bases., Proof that night owls have the best boards.",
    " My answering machine is jealous of my modem., Dial it in and let the good times scroll., "
    "Reading AutoMessages is my cardio.",
    " I only came to check my mail. Four hours ago., The door game ate my evening again., Let's "
    "keep this board friendly and fun!",
    " Even my sandwich has a handshake now., Coffee: the official fuel of late night callers.",
    " Here's to the sysop who keeps the lights on., Small board. Big hearts., I leave a message so "
    "you know I was here.",
    " May your downloads be swift and your files uncorrupted., Don't forget to log off before the "
    "bill arrives.",
    " I like my files like my coffee: compressed., Who needs sleep when you have a modem?, "
    "Rebooting is a form of meditation.",
    " The screen may be green but my heart is gold., Tomorrow I upload. Today I lurk., If you can "
    "read this you're already connected.",
    " My favourite color is ANSI blue., Yes I did win that trivia door. Thanks for asking., "
    "Remember when a megabyte seemed huge?",
    " Life is better in 80 columns., The sysop says hi. I say hi back., Hello world! Is this thing "
    "on?, Plug in. Dial up. Chill out.",
    " Long live the local board!, Kindness is free. So is this message., I got here by accident "
    "and never left.",
    " Life is a game. This board is the bonus round., Keep your files close and your backups "
    "closer.",
    " Bugs are just features with stage fright., My screen saver has a screen saver., It's a great "
    "day to post something nice.",
    " Beep boop. Translation: hello friends., Logging in is the best part of my day., Thanks for "
    "the files! They made my week.",
    " Running on caffeine and good vibes., Message received. Smile returned., Please pass the "
    "snacks and the phone line.",
    " This space intentionally left friendly., Somewhere a modem is singing just for you., Three "
    "cheers for whoever fixed the printer!",
    " I typed this with my fingers crossed., Still waiting for the download to finish., Spreading "
    "good cheer one byte at a time.",
    " Watch out for falling characters., When in doubt press Enter., I have no idea what I'm doing "
    "but it's fun.",
    " Good news travels at 2400 bits per second., Life is short. Read the AutoMessages first., "
    "Somebody left the cursor blinking again.",
    " My password is \"password\". Just kidding sysop!, Happy to be here. Even happier to be "
    "online., The bulletins were great this week!",
    " Call me old fashioned. Call me on the BBS., My to-do list has a to-do list., Out of disk "
    "space. Out of excuses.",
    " Coffee in one hand and keyboard in the other., If it's quiet the sysop is probably napping.",
    " Gone fishing. Back after the next download., Do the math: more posts mean more fun.",
    " Please excuse the mess. I'm upgrading my mood., Zero errors. Zero regrets., Lurker no more! "
    "Here is my post.",
    " Does anyone else hear the modem in their dreams?, I have upgraded from dial tone to dial "
    "happy.",
    " Thanks sysop for keeping the board alive., A day without the board is like a day without "
    "sunshine.",
    " Have a great day and don't forget to back up., Reading the files list is my favourite "
    "bedtime story.",
    " Some people collect stamps. I collect door games., Hello from the other side of the phone "
    "line.",
    " Nice weather we're having in the file section., Powered by pizza and persistence., If you "
    "meet the sysop buy him a soda.",
    " The first rule of the board: be kind., Nine out of ten callers recommend this board., I "
    "fixed the bug by rebooting. I'm a genius.",
    " Tonight's special: fresh uploads and old jokes., This post brought to you by the letter Q., "
    "I'm only here for the ASCII art.",
    " Why yes I do speak fluent Hayes., ATDT the number and let the magic begin., My floppy drive "
    "and I are on a break.",
    " I survived the great disk crash. Ask me how., Less talk more chat., This AutoMessage is 100% "
    "recycled electrons.",
    " Caution: sysop at work., Welcome new callers! Make yourselves at home., I dream in sixteen "
    "colors.",
    " Real friends help you move your hard drive., Dear sysop: thank you for the extra minutes!, "
    "The cursor blinks. I blink back.",
    " Every board needs a little chaos. I volunteer., Message of the day: drink some water., Today "
    "I learned a new shortcut key.",
    " My modem hums when it's happy., Happiness is a full message base., This board is my happy "
    "place.",
    " Please hold. Your fun is important to us., I'm not typing slow. I'm typing carefully.",
    " The good news: it compiled. The bad news: it runs., Fear not the busy signal. It too shall "
    "pass.",
    " Sorry I'm late. The phone was busy., Just one more file. Then another. Then one more., Look "
    "at me posting like a pro!",
    " Nobody reads taglines. Except you. Hi!, Hug your sysop today., The door is open and so is my "
    "heart.",
    " Who left the capslock on? OH IT WAS ME., My spelling is bad but my intentions are good.",
    " Wishing everyone clean lines and fast transfers., First time caller and long time fan., New "
    "high score! Tell everyone you know.",
    " Up late again and loving every minute., Sent from my trusty beige box., Come for the games. "
    "Stay for the company.",
    " Patience is a virtue. So is a fast modem., Brought to you by the night shift., That awkward "
    "moment when the download hits 99%.",
    " My computer is older than my car., Post something nice. It's good for the board., The sysop "
    "is always right. Mostly.",
    " I'm still learning where the any key is., If you're reading this you owe me a reply., "
    "Today's lucky number is the node you're on.",
    " Type less. Smile more., Last one to log off turns out the lights., Greetings and salutations "
    "from the back row.",
    " Another happy customer of the file section., You can't spell BBS without good friends.",
    " My printer and my modem are not on speaking terms., Please leave the light on in the file "
    "section.",
    " I count my blessings in kilobytes., The sysop's dog approves of this board., Nothing beats a "
    "fresh message base on a rainy day.",
    " My uncle says computers are a fad. I'm still here., Posting from the kitchen table as usual.",
    " Be gentle. This is my first AutoMessage., The phone bill is scary but the board is worth it.",
    " Somebody set the clock on this thing?, Hi to everyone on the late shift tonight!, Remember "
    "to vote in the board poll.",
    " Just finished the door game tournament. I lost. Badly., Ever notice the modem sounds like a "
    "happy robot?",
    " My little brother wants his turn on the computer., Bring snacks to the next user meeting.",
    " Thanks to whoever uploaded that great text adventure., If the board is slow blame my giant "
    "upload.",
    " Power went out twice today. Still posting., The sysop deserves a raise. Oh wait., My spouse "
    "thinks I'm doing taxes right now.",
    " Logging in from the basement of wonders., I owe the file section about twenty uploads.",
    " This message will self-destruct in 90 days., Can't talk now. Defragmenting., Another night "
    "another nifty door.",
    " Whoever wrote the weather door: you are a hero., Please say the chat room has room for one "
    "more.",
};

}  // namespace

// Returns a view and copies nothing. The array is constant and lives as long as the program, so
// the view and the pointers in it can be kept, and the caller frees nothing.
std::span<const char* const> MakerDataLines() {
  // The size counts lines, not items; most lines hold several items, so it cannot tell a caller
  // how many names or taglines there are.
  return {kMakerData.data(), kMakerData.size()};
}

// Returns the next item as a string of its own and moves past it, or nullopt when the lines are
// used up. Blanks before an item are dropped, but blanks after it are kept: "Zelda " would come
// back with its blank. After the 12 months the 13th call returns "Tony", with no sign that a new
// list has begun. Some words, such as "Dean" and "Lawrence", are both first and last names, so the
// item itself does not tell which list it came from.
std::optional<std::string> MakerDataReader::Next() {
  // Normally one pass is enough. Further passes happen only when the current line has nothing left
  // but blanks, so a blank or empty line in the data is skipped without yielding an item.
  while (line_ < lines_.size()) {
    // pos_ is an offset into this very line. The two fields must change together: wherever line_
    // goes up, pos_ goes back to 0, or the start of the next line would be lost.
    const std::string_view text = lines_[line_];
    while (pos_ < text.size() && text[pos_] == ' ') ++pos_;
    // Reached for an empty line, a line of blanks, or one whose last character was a comma. In
    // "a," the first call returns "a" and leaves pos_ at 2, which is the length, so the second
    // call comes here and goes to the next line. A comma at the end of a line thus adds no empty
    // item.
    if (pos_ >= text.size()) {
      ++line_;
      pos_ = 0;
      // Goes back to the loop's condition, so line_ is compared with the number of lines before it
      // is used as an index again.
      continue;
    }
    // The search begins at the item's first character. In " Tony, John, Robert" the blank is
    // skipped to pos_ 1 and the comma found at 5, which gives 4 characters, "Tony"; pos_ becomes
    // 6, and the next call skips to 7 and finds the comma at 11 for "John".
    const size_t comma = text.find(',', pos_);
    // Two commas in a row do give an empty item: in "a,,b" the second call starts on the second
    // comma and takes 0 characters. That keeps the count of items in step with the commas.
    std::string item(
        text.substr(pos_, comma == std::string_view::npos ? std::string_view::npos : comma - pos_));
    // No comma means this is the line's last item, and the reader moves on to the next line at
    // once. In " Wesley, Wilma, Zachary, Zelda" the search from 25 finds none, so "Zelda" runs to
    // the end of the line and the following call starts with "Brown".
    if (comma == std::string_view::npos) {
      ++line_;
      pos_ = 0;
    } else {
      // Steps over the comma, so that the next search does not find it again. The result may equal
      // the line's length, which the check at the top of the loop handles.
      pos_ = comma + 1;
    }
    // The position has already been moved, so each item is handed out once; there is no way here
    // to look at an item without taking it.
    return item;
  }
  // line_ stays at the number of lines from now on, so further calls give nullopt again and do not
  // start over. Test for nullopt and not for an empty string, which can be a real item.
  return std::nullopt;
}

}  // namespace brim
